#pragma once
#include <string>

#include "engine/scene/Component.h"

// The house banner's strip: keeps its height at the banner height of the screen as it is now
// (a window may be resized, a phone turned), its text sized to the strip and to the width
// the text needs, and opens its advert's link when pressed.
class HouseBannerStrip : public eng::ComponentOf<HouseBannerStrip> {
  public:
    // What a press opens: "store" (the maker's page in the store) or a web address.
    std::string Link;

    void Awake() override;
    void Update() override;
    // The text size for a line of `text` in a strip of that many pixels: a third of its
    // height, smaller when the line would not fit nine tenths of its width.
    static int FontSizeFor(const std::string& text, float width, float height);

  private:
    void _Open();
};
