// Menus in the headless driver: clicking buttons through the UI (by the handler they are
// bound to, or by their place in the tree), and the screens and texts in `state` records.
#include <map>
#include <string>
#include <vector>

#include "driver/DriverExtension.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "ui/UIButtonBinding.h"
#include "ui/UIMenu.h"

namespace headless {
namespace {

// Every node of every root canvas, depth first.
void Walk(eng::Node* n, const std::function<void(eng::Node*)>& visit) {
    // Visits a parent before its children. The visitor cannot stop the walk, so one that wants the
    // first match keeps its own flag. It must not add or remove children, as their list is being
    // iterated.
    visit(n);
    for (const auto& child : n->Children()) Walk(child.get(), visit);
}

std::vector<eng::Node*> CanvasRoots(eng::World& world) {
    std::vector<eng::Node*> roots;
    // A std::function rather than `auto`, because the lambda calls itself by name.
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        if (auto* canvas = n->GetComponent<eng::Canvas>(); canvas && canvas->IsRootCanvas()) {
            roots.push_back(n);
            // The search stops at a root canvas. Canvases nested in it are reached by Walk from
            // here, so no node is visited twice when callers walk all the roots.
            return;
        }
        for (const auto& child : n->Children()) find(child.get());
    };
    for (const auto& root : world.Roots()) find(root.get());
    return roots;
}

// Why a button cannot be clicked now, or "" when a press at its centre would reach it.
std::string WhyNotClickable(eng::Button* button) {
    // The result completes a sentence that starts with "the button", so each text begins with a
    // verb. The checks end with the hit test, which needs the centre worked out before it.
    eng::Node* n = button->node();
    if (!n->ActiveInHierarchy()) return "is not active";
    if (!button->Enabled()) return "is disabled";
    if (!button->interactable) return "is not interactable";
    if (auto* canvas = n->GetComponentInParent<eng::Canvas>(); canvas && !canvas->Enabled())
        return "is on a canvas that is not drawn";
    auto* rect = n->GetComponent<eng::RectTransform>();
    // Passing this check is what lets ClickThroughUI use the rectangle without testing it again.
    if (!rect) return "has no UI rectangle";
    const glm::vec2 centre = rect->ScreenRect().center();
    // The far edges are excluded: at a width of 800, x = 799.5 is on screen and x = 800 is not.
    if (centre.x < 0 || centre.y < 0 || centre.x >= float(eng::Screen::Width()) ||
        centre.y >= float(eng::Screen::Height()))
        return "is off screen";
    // Any other answer counts as covered, including no button at all at that point.
    if (eng::UISystem::ButtonAt(centre) != button) return "is covered";
    return "";
}

// Presses and releases at the button's centre, through the UI, and checks that it clicked.
CommandResult ClickThroughUI(HeadlessDriver& d, eng::Button* button, const std::string& what) {
    // Call this only after WhyNotClickable has returned "" for the button, since the rectangle is
    // used unchecked.
    const glm::vec2 centre =
        button->node()->GetComponent<eng::RectTransform>()->ScreenRect().center();
    // Outlives the subscription below, whose handler writes to it by reference.
    bool clicked = false;
    {
        // Ends here, even if the click destroyed the button.
        const eng::Subscription listening =
            button->onClick.Subscribe([&clicked] { clicked = true; });
        // Runs two frames of the game, in which the click may change screens or destroy the
        // button, so `button` is not used after this.
        d.Tap(centre);
    }
    // The earlier check looked at one moment; the tap spans two frames, so the click itself has to
    // be confirmed.
    if (!clicked) return CommandResult::Fail(what + ": the press did not click it");
    return CommandResult::Ok();
}

// Collects names upwards and joins them in reverse. For Play inside Panel below the root, `names`
// is Play, Panel and the result "Panel/Play". The root's own name is left out, and the root itself
// gives "".
std::string PathBelow(eng::Node* n, eng::Node* root) {
    std::vector<std::string> names;
    for (eng::Node* p = n; p && p != root; p = p->Parent()) names.push_back(p->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += "/";
        path += *it;
    }
    return path;
}

// Drops empty parts, so "/Panel//Play/" gives Panel and Play, and "/" gives an empty list.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The shortest tail of `path` (whole names) that no other label's path ends with.
template <class Entries>
std::string ShortestUniquePath(const std::string& path, const Entries& entries) {
    // Tries one name, then two, and so on. With "Paused/Title" and "Failed/Title", "Title" matches
    // both, so the first becomes "Paused/Title".
    const auto parts = Split(path);
    for (size_t take = 1; take <= parts.size(); ++take) {
        std::string tail;
        for (size_t i = parts.size() - take; i < parts.size(); ++i)
            tail += (tail.empty() ? "" : "/") + parts[i];
        int matches = 0;
        for (const auto& e : entries) {
            const std::string& p = e.path;
            // A match is the whole path or an ending that follows a slash, so "Title" does not
            // match "Menu/SubTitle".
            if (p == tail || (p.size() > tail.size() &&
                              p.compare(p.size() - tail.size(), tail.size(), tail) == 0 &&
                              p[p.size() - tail.size() - 1] == '/'))
                ++matches;
        }
        // The entries include the label being named, so a single match is the label itself.
        if (matches == 1) return tail;
    }
    // Reached when no tail is unique, as when two labels have the same full path.
    return path;
}

// The screen fields of the menu controller, by name.
struct ScreenField {
    const char* name;
    // A pointer to member, so the table is bound to no particular UIMenu; the state provider
    // applies it to the one it finds.
    eng::Ref<eng::RectTransform> UIMenu::*field;
};
// The order here is the order of names in `screens`. A screen missing from this table is not
// reported, even when it is active.
const ScreenField kScreens[] = {
    {"AdventuresMenu", &UIMenu::AdventuresMenu},
    {"PlayingMenu", &UIMenu::PlayingMenu},
    {"PausedMenu", &UIMenu::PausedMenu},
    {"PlayedMenu", &UIMenu::PlayedMenu},
    {"PlayingPrepInstructionsMenu", &UIMenu::PlayingPrepInstructionsMenu},
    {"FailedMenu", &UIMenu::FailedMenu},
    {"TutorialMenu", &UIMenu::TutorialMenu},
    {"MoreInfoMenu", &UIMenu::MoreInfoMenu},
    {"LanguagesMenu", &UIMenu::LanguagesMenu},
    {"AndroidQuitQuestionMenu", &UIMenu::AndroidQuitQuestionMenu},
};

}  // namespace

ZINDLE_DRIVER_EXTENSION(screens) {
    driver.RegisterCommand("button", [](HeadlessDriver& d, const Args& args) {
        if (args.empty() || args.size() > 2)
            return CommandResult::Fail("button: expected HANDLER [KEY]");
        const std::string& handler = args[0];
        const std::string key = args.size() == 2 ? args[1] : std::string();
        eng::Button* target = nullptr;
        // Stands if no button matches; a match that cannot be clicked replaces it with its own
        // reason.
        std::string reason = "no button is bound to it";
        for (eng::Node* root : CanvasRoots(d.World())) {
            Walk(root, [&](eng::Node* n) {
                // Walk goes on after a match, so later nodes are skipped here and the first
                // clickable button wins.
                if (target) return;
                auto* binding = n->GetComponent<UIButtonBinding>();
                if (!binding || binding->Handler != handler) return;
                // Without KEY, a binding of this handler matches whatever its key is.
                if (args.size() == 2 && binding->Key != key) return;
                auto* button = n->GetComponent<eng::Button>();
                if (!button) return;
                const std::string why = WhyNotClickable(button);
                if (why.empty()) {
                    target = button;
                } else {
                    // The search goes on past a button that cannot be clicked, because another
                    // with the same handler may be on the visible screen. If none is clickable,
                    // the error names the last one tried.
                    reason = "the button " + PathBelow(n, root) + " " + why;
                }
            });
        }
        const std::string what = "button " + handler + (key.empty() ? "" : " " + key);
        if (!target) return CommandResult::Fail(what + ": " + reason);
        return ClickThroughUI(d, target, what);
    });

    driver.RegisterCommand("click", [](HeadlessDriver& d, const Args& args) {
        if (args.size() != 1) return CommandResult::Fail("click: expected PATH");
        const auto parts = Split(args[0]);
        if (parts.empty()) return CommandResult::Fail("click: expected PATH");
        // The path without its first name: "Panel/Row/Play" is searched as a node called Panel,
        // then "Row/Play" from there.
        std::string rest;
        for (size_t i = 1; i < parts.size(); ++i) rest += (i > 1 ? "/" : "") + parts[i];
        eng::Node* found = nullptr;
        for (eng::Node* root : CanvasRoots(d.World())) {
            Walk(root, [&](eng::Node* n) {
                // The root is skipped because paths start below the canvas, as PathBelow writes
                // them.
                if (found || n == root || n->name != parts[0]) return;
                // If the rest is not found under this node, `found` stays null and the walk tries
                // the next node with the same first name.
                found = rest.empty() ? n : n->Find(rest);
            });
            if (found) break;
        }
        const std::string what = "click " + args[0];
        if (!found) return CommandResult::Fail(what + ": no such node below the canvas");
        auto* button = found->GetComponent<eng::Button>();
        if (!button) return CommandResult::Fail(what + ": the node has no button");
        // Unlike `button`, this judges only the first node the path leads to and does not look for
        // a clickable one elsewhere.
        if (const std::string why = WhyNotClickable(button); !why.empty())
            return CommandResult::Fail(what + ": the button " + why);
        return ClickThroughUI(d, button, what);
    });

    driver.AddStateFields([](HeadlessDriver& d, TraceWriter::Json& state) {
        auto* menu = d.World().FindComponent<UIMenu>(true);
        TraceWriter::Json screens = TraceWriter::Json::array();
        if (menu) {
            for (const ScreenField& s : kScreens)
                if (auto* rect = (menu->*(s.field)).Get();
                    rect && rect->node()->ActiveInHierarchy())
                    screens.push_back(s.name);
        }
        // Written even without a menu controller, as an empty array, whereas `strip` is left out
        // in that case.
        state["screens"] = screens;
        // Where the strip of connected menus stands: 1 main menu, 0 sub-screens, -1 play.
        if (menu)
            if (auto* strip = menu->ConnectedMenus.Get()) state["strip"] = strip->anchorMin.x;

        // Labels by node name; a name that several active labels share is given by its path
        // below the canvas instead, so no text hides another.
        struct Entry {
            std::string name, path, text;
        };
        std::vector<Entry> entries;
        // Counts must be complete before any key is chosen, so the labels are gathered first and
        // written in a second loop.
        std::map<std::string, int> uses;
        for (eng::Node* root : CanvasRoots(d.World())) {
            Walk(root, [&](eng::Node* n) {
                auto* label = n->GetComponent<eng::Label>();
                // Only labels that are enabled and active in the tree count, so a hidden label
                // neither appears nor forces a longer name on a visible one.
                if (!label || !label->Enabled() || !n->ActiveInHierarchy()) return;
                entries.push_back({n->name, PathBelow(n, root), label->text});
                ++uses[n->name];
            });
        }
        TraceWriter::Json texts = TraceWriter::Json::object();
        // One active "Score" label keeps the key "Score". With two, each is keyed by the shortest
        // path ending that tells it apart.
        for (const Entry& e : entries)
            texts[uses[e.name] > 1 ? ShortestUniquePath(e.path, entries) : e.name] = e.text;
        state["texts"] = texts;
    });
}

}  // namespace headless
