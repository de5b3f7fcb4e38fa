#include "scene/MenuScene.h"

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/system/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "locale/QorLocalizationAsset.h"
#include "locale/QorUmbrella.h"
#include "mesh/QorCubeModel.h"
#include "scene/MainMenuScreens.h"
#include "scene/MenuBuilder.h"
#include "scene/OverlayScreens.h"
#include "scene/PlayScreens.h"
#include "scene/SceneArt.h"
#include "scene/ScenePalette.h"
#include "scene/SceneSounds.h"
#include "scene/SettingsScreen.h"
#include "services/BannerAds.h"
#include "ui/DecorationCube.h"
#include "ui/DecorationPlacement.h"
#include "ui/DecorationVisibility.h"
#include "ui/ScreenFit.h"
#include "ui/UIAwayPause.h"
#include "ui/UIFocusNavigator.h"
#include "ui/UIMenu.h"
#include "ui/UIStoreNotice.h"
#include "ui/UIToast.h"

namespace {

using eng::Node;

// The layout is designed for a portrait phone screen.
constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

// The cube that tumbles behind the main menu and glides aside for the sub-screens; its
// places come from the screen (DecorationPlacement, added once the menus are built).
Node* BuildDecorationCube(eng::World& world) {
    Node* cube = world.CreateNode("DecorationCube");
    cube->tag = "CubeAtMainMenu";
    cube->AddComponent<eng::MeshFilter>();
    auto* model = cube->AddComponent<QorCubeModel>();
    model->FilletRadius = 0.12f;
    model->FilletSubdivision = 3;
    cube->AddComponent<eng::MeshRenderer>()->material =
        std::make_shared<eng::Material>("DecorationCube", scene_palette::kDecoration);
    cube->AddComponent<DecorationCube>();
    cube->AddComponent<DecorationVisibility>();
    cube->localScale = glm::vec3(1.6f);
    return cube;
}

// The labels find the translation table on the main camera's node; the table ships as a
// data file beside the other packaged resources.
void EnsureTranslationTable(eng::World& world) {
    Node* camera = world.FindWithTag("MainCamera");
    if (!camera || camera->GetComponent<QorUmbrella>()) return;
    camera->AddComponent<QorUmbrella>(
        QorLocalizationAsset::LoadFromFile(eng::Platform::ResourceFolder() + "/translations.json"));
}

// The ring around what keyboard or controller focus rests on: a rounded outline over a
// rectangle of the canvas that the focus navigator places and rounds to the shape it
// surrounds, the last thing drawn, so nothing hides it.
void BuildFocusRing(MenuBuilder& b, Node* canvasNode) {
    const glm::vec4 kFocusColor{1.0f, 0.84f, 0.25f, 1.0f};
    Node* ring = b.Rect(canvasNode, "FocusRing", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    b.Image(ring, kFocusColor)->outlineWidth = 8.0f;
    ring->SetActive(false);
    if (auto* navigator = canvasNode->GetComponent<UIFocusNavigator>())
        navigator->FocusRing = eng::RefOf(ring->GetComponent<eng::RectTransform>());
}

}  // namespace

void BuildMenuScene(eng::World& world) {
    world.BeginLoad();
    EnsureTranslationTable(world);
    Node* decoration = BuildDecorationCube(world);

    Node* canvasNode = world.CreateNode("Canvas");
    canvasNode->AddComponent<eng::RectTransform>();
    canvasNode->AddComponent<eng::Canvas>();
    auto* scaler = canvasNode->AddComponent<eng::CanvasScaler>();
    scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = kReferenceResolution;
    scaler->matchWidthOrHeight = 0.5f;
    // The scale the window gets is the fit's (it keeps the whole design inside the safe
    // area in either orientation); the reference resolution is what the layout is designed
    // for and what the safe-area margins are measured in.
    auto* fit = canvasNode->AddComponent<ScreenFit>();
    fit->PortraitRoom = kReferenceResolution;

    auto* menu = canvasNode->AddComponent<UIMenu>();
    canvasNode->AddComponent<UIAwayPause>();
    canvasNode->AddComponent<UIFocusNavigator>();
    menu->TapAudio = scene_sounds::Tap("Tap");
    menu->StarFullSprite = scene_art::StarFull();
    menu->StarEmptySprite = scene_art::StarEmpty();
    if (auto* banner = world.FindComponent<BannerAds>(true)) {
        menu->BannerAds = eng::RefOf(banner);
    } else {
        menu->BannerAds = eng::RefOf(world.CreateNode("BannerAds")->AddComponent<BannerAds>());
    }

    MenuBuilder b(world, eng::RefOf(menu), fit);
    Node* safe = b.Fill(canvasNode, "SafeArea");
    fit->SafeArea = eng::RefOf(safe->GetComponent<eng::RectTransform>());
    Node* strip = b.Rect(safe, "ConnectedMenus", {1, 0}, {2, 1});
    menu->ConnectedMenus = eng::RefOf(strip->GetComponent<eng::RectTransform>());

    BuildMainMenu(b, *menu, strip);
    BuildSettingsButton(b, strip->Find("MainMenu"));
    BuildAdventuresMenu(b, *menu, strip);
    BuildLanguagesMenu(b, *menu, strip);
    BuildMoreInfoMenu(b, *menu, strip);
    BuildPlayingMenu(b, *menu, strip);
    // Overlays, later siblings drawn (and hit) over earlier ones.
    BuildTutorialMenu(b, *menu, safe);
    BuildPrepInstructionsMenu(b, *menu, safe);
    BuildPausedMenu(b, *menu, safe);
    BuildPlayedMenu(b, *menu, safe);
    BuildFailedMenu(b, *menu, safe);
    BuildSettingsMenu(b, *menu, safe);
    BuildQuitQuestion(b, *menu, safe);
    // Notices go over every screen, the quit question included.
    eng::Node* notices = b.Fill(safe, "ToastLayer");
    notices->AddComponent<UIToast>();
    notices->AddComponent<UIStoreNotice>();
    BuildFocusRing(b, canvasNode);

    // Last of the menus' components, after the menu controller: when the window changes
    // size in a frame in which the menus start the cube's glide, the glide is kept rather
    // than the cube jumping to its new place.
    decoration->AddComponent<DecorationPlacement>();
    world.EndLoad();
}
