#pragma once
#include "engine/scene/Component.h"

// Tells the player, once on screen in their language, when their progress is not kept as
// usual: the stored file was damaged and set aside (the fresh store starts from what could
// still be read), or progress lasts only until the game closes (no writable place, storage
// full or refused). It watches the store's status, which can change mid-session when a write
// is refused, and shows each notice at most once a run through the scene's notice strip.
class UIStoreNotice : public eng::ComponentOf<UIStoreNotice> {
  public:
    static constexpr const char* SET_ASIDE_ID = "store_set_aside";
    static constexpr const char* SESSION_ONLY_ID = "store_session_only";

    void Update() override;

  private:
    bool _toldSetAside = false;
    bool _toldSessionOnly = false;
};
