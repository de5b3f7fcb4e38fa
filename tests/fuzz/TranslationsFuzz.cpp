// The translation table read from any text: a table or one clear error, never a crash, and
// every text of a table that loads can be asked for in every language.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/system/Log.h"
#include "locale/QorLocalizationAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Log::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto table = QorLocalizationAsset::LoadFromText(text, "fuzz.json", "/nonexistent");
    if (!table) return 0;
    for (const auto& record : table->Records)
        for (QorLanguage language : {QorLanguage::English, QorLanguage::ChineseSimplified,
                                     QorLanguage::ChineseTraditional})
            (void)table->GetText(record.ID, language);
    (void)table->GetText("normal", QorLanguage(7));
    return 0;
}
