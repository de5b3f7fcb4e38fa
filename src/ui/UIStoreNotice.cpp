/*
 * Polls the store's status on each Update and passes the matching message to UIToast. Each flag
 * takes Show's result, so a notice that found no toast is tried again on the next Update.
 */
#include "ui/UIStoreNotice.h"

#include <cstdlib>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "ui/UIToast.h"

namespace {
// The home folder as "~", so that the path fits the strip.
std::string ShortPath(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    // The slash ends the match at a folder: with HOME /home/me, /home/me/save becomes ~/save,
    // while /home/menu/save stays whole.
    const std::string prefix = std::string(home) + "/";
    if (path.compare(0, prefix.size(), prefix) == 0) return "~/" + path.substr(prefix.size());
    return path;
}
}  // namespace

void UIStoreNotice::Update() {
    const eng::KeyValueStore& store = eng::KeyValueStore::Current();
    switch (store.Status()) {
        case eng::StoreStatus::Durable:
            return;
        case eng::StoreStatus::SetAside:
            if (_toldSetAside) return;
            _toldSetAside = UIToast::Show(SET_ASIDE_ID, ShortPath(store.StatusPath()));
            return;
        case eng::StoreStatus::SessionOnly:
            if (_toldSessionOnly) return;
            _toldSessionOnly = UIToast::Show(SESSION_ONLY_ID);
            return;
    }
}
