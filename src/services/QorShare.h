#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

// Shares a text with a packaged picture. On Android through the system's share sheet (a
// send intent); on the desktop and headless builds the text goes to the clipboard and the
// picture stays in the data folder; the web build hands both to its share sheet hook.
class QorShare : public eng::ComponentOf<QorShare> {
  public:
    static constexpr const char* SHARE_FILE_NAME = "tmp.png";

    // Android, iOS and the macOS editor, plus the desktop, web and headless builds.
    static bool ShareSupported();
    // Writes the picture to tmp.png in the data folder (replacing it), then shares. The
    // picture is the screen as it stands where the platform can draw it (the result being
    // shared), else the packaged one. A missing picture or a failed write is logged and
    // nothing is shared.
    static void Share(const std::string& message, const std::string& resourcePathWithoutExtension);

    // The platform's share sheet (the web build's Web Share API), set by the start-up; unset
    // elsewhere, where sharing copies the text to the clipboard. In the runtime context.
    using ShareSheetFn = std::function<void(const std::string& text, const std::string& imagePath)>;
    static ShareSheetFn& ShareSheet();
    // Raised after a share was handed over, with the text and the picture's full path.
    static eng::Event<const std::string&, const std::string&> Shared;
};
