#include "locale/QorLocalizationAsset.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/system/FilePath.h"
#include "engine/system/Log.h"

std::string QorLocalizationAsset::GetText(std::string_view id, QorLanguage language) const {
    for (const auto& record : Records) {
        if (record.ID != id) continue;
        // Only the first record with the id is ever consulted.
        std::string english;
        for (const auto& t : record.Translations) {
            if (t.Language == QorLanguage::English) english = t.Text;
            if (t.Language == language) return t.Text;
        }
        return english;
    }
    return {};
}

void QorLocalizationAsset::AddTranslations(QorLocalizationAsset&& part) {
    for (auto& added : part.Records) {
        auto here = std::find_if(Records.begin(), Records.end(),
                                 [&](const LocalizationRecord& r) { return r.ID == added.ID; });
        if (here == Records.end()) {
            Records.push_back(std::move(added));
            continue;
        }
        for (auto& t : added.Translations)
            here->Translations.emplace_back(t.Language, std::move(t.Text));
    }
    ++_revision;
}

QorFontAsset QorLocalizationAsset::GetFont(QorLanguage language) const {
    return QorLanguageHelpers::UsesCJKFont(language) ? FontAssetCJK : FontAssetEnglish;
}

namespace {

using Json = nlohmann::ordered_json;

// A fault in the shape of the file; the caller turns it into the one logged error.
struct ShapeError {
    std::string what;
};

// Line and column (both from 1, the column in characters) of a byte offset.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t byteOffset) {
    if (byteOffset > text.size()) byteOffset = text.size();
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byteOffset; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;  // UTF-8 continuation bytes do not start a new character
        }
    }
    return {line, column};
}

// The library's message without its own "[json.exception...] parse error at ...:" prefix.
std::string ParseReason(const std::string& what) {
    const auto at = what.find("parse error");
    if (at != std::string::npos) {
        const auto colon = what.find(": ", at);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    return what;
}

const Json& Member(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw ShapeError{where + " has no \"" + key + "\""};
    return *it;
}

std::string StringMember(const Json& object, const char* key, const std::string& where) {
    const Json& v = Member(object, key, where);
    if (!v.is_string()) throw ShapeError{where + "." + key + " must be a string"};
    return v.get<std::string>();
}

// A font is its name, optionally with the file it comes from:
//   "FontAssetEnglish": {"name": "DejaVu Sans", "path": "/usr/share/fonts/.../DejaVuSans.ttf"}
// or just "FontAssetEnglish": "DejaVu Sans" (the renderer picks the file).
QorFontAsset ReadFont(const Json& fonts, const char* key, const std::string& baseDir) {
    const std::string where = std::string("fonts.") + key;
    const Json& f = Member(fonts, key, "fonts");
    if (f.is_string()) return std::make_shared<eng::Font>(f.get<std::string>(), "");
    if (!f.is_object()) throw ShapeError{where + " must be a string or an object"};
    std::string name = StringMember(f, "name", where);
    std::string path;
    if (f.contains("path")) {
        path = StringMember(f, "path", where);
        if (!path.empty() && !eng::FilePath::IsAbsolute(path) && !baseDir.empty())
            path = eng::FilePath::LexicallyNormal(eng::FilePath::Join(baseDir, path));
    }
    return std::make_shared<eng::Font>(std::move(name), std::move(path));
}

}  // namespace

std::shared_ptr<QorLocalizationAsset> QorLocalizationAsset::LoadFromFile(const std::string& path) {
    if (!eng::FilePath::Exists(path)) {
        eng::Log::Error("Translation table " + path + " cannot be read: the file does not exist");
        return nullptr;
    }
    if (eng::FilePath::IsDirectory(path)) {
        eng::Log::Error("Translation table " + path + " cannot be read: it is a directory");
        return nullptr;
    }
    // C stdio rather than a file stream: the browser build then carries no stream and
    // locale machinery, a good part of its download.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        eng::Log::Error("Translation table " + path + " cannot be read: " + std::strerror(errno));
        return nullptr;
    }
    std::string text;
    char chunk[16384];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        eng::Log::Error("Translation table " + path + " cannot be read: read error");
        return nullptr;
    }
    return LoadFromText(text, path, eng::FilePath::Parent(path));
}

namespace {

// The last table parsed, as parsed (fonts included), with what it was parsed from (the
// text by its length and hash) and the warnings it gave.
struct ParsedTable {
    size_t length = 0, hash = 0;
    std::string sourceName, baseDir;
    std::vector<std::string> warnings;
    std::shared_ptr<const QorLocalizationAsset> asset;
};

std::mutex g_parsedLock;
ParsedTable g_parsed;

// A table of the caller's own, the fonts too, with the contents of `table`.
std::shared_ptr<QorLocalizationAsset> OwnCopy(const QorLocalizationAsset& table) {
    auto copy = std::make_shared<QorLocalizationAsset>(table);
    if (copy->FontAssetEnglish)
        copy->FontAssetEnglish = std::make_shared<eng::Font>(*copy->FontAssetEnglish);
    if (copy->FontAssetCJK) copy->FontAssetCJK = std::make_shared<eng::Font>(*copy->FontAssetCJK);
    return copy;
}

// A copy of the table last parsed when it was parsed from this text, with its warnings
// logged again; nullptr otherwise.
std::shared_ptr<QorLocalizationAsset> ParsedBefore(size_t hash, std::string_view text,
                                                   const std::string& sourceName,
                                                   const std::string& baseDir) {
    std::shared_ptr<const QorLocalizationAsset> kept;
    std::vector<std::string> warnings;
    {
        const std::lock_guard<std::mutex> hold(g_parsedLock);
        if (!g_parsed.asset || g_parsed.length != text.size() || g_parsed.hash != hash ||
            g_parsed.sourceName != sourceName || g_parsed.baseDir != baseDir)
            return nullptr;
        kept = g_parsed.asset;
        warnings = g_parsed.warnings;
    }
    for (const auto& w : warnings) eng::Log::Warning(w);
    return OwnCopy(*kept);
}

}  // namespace

std::shared_ptr<QorLocalizationAsset> QorLocalizationAsset::LoadFromText(
    std::string_view text, const std::string& sourceName, const std::string& baseDir) {
    // Every new game loads the same table again, and parsing it was a good part of the
    // game's start. The last table parsed is kept, and the same text from the same place
    // gives a copy of it: each caller still owns a table of its own (AddTranslations
    // changes one) with fonts of its own, and the warnings are logged as a parse logs them.
    // (The parse and its catches stay in this function: the browser build lets only the
    // functions it names catch exceptions.)
    const size_t hash = std::hash<std::string_view>{}(text);
    if (auto kept = ParsedBefore(hash, text, sourceName, baseDir)) return kept;
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library counts the offending byte from 1; point at that byte.
        const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        auto [line, column] = LineColumn(text, offset);
        eng::Log::Error("Translation table " + sourceName + " is not valid JSON at line " +
                        std::to_string(line) + ", column " + std::to_string(column) + ": " +
                        ParseReason(e.what()));
        return nullptr;
    } catch (const std::exception& e) {
        eng::Log::Error("Translation table " + sourceName + " is not valid JSON: " + e.what());
        return nullptr;
    }

    auto asset = std::make_shared<QorLocalizationAsset>();
    std::vector<std::string> warnings;
    try {
        if (!root.is_object()) throw ShapeError{"the top level must be an object"};
        const Json& fontsJson = Member(root, "fonts", "the top level");
        if (!fontsJson.is_object()) throw ShapeError{"\"fonts\" must be an object"};
        asset->FontAssetEnglish = ReadFont(fontsJson, "FontAssetEnglish", baseDir);
        asset->FontAssetCJK = ReadFont(fontsJson, "FontAssetCJK", baseDir);

        const Json& records = Member(root, "records", "the top level");
        if (!records.is_array()) throw ShapeError{"\"records\" must be an array"};
        asset->Records.reserve(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const std::string where = "records[" + std::to_string(i) + "]";
            const Json& r = records[i];
            if (!r.is_object()) throw ShapeError{where + " must be an object"};
            LocalizationRecord record;
            record.ID = StringMember(r, "id", where);
            record.Translations.clear();
            const Json& translations = Member(r, "translations", where);
            if (!translations.is_object())
                throw ShapeError{where + ".translations must be an object"};
            for (auto it = translations.begin(); it != translations.end(); ++it) {
                if (!it.value().is_string())
                    throw ShapeError{where + ".translations." + it.key() + " must be a string"};
                auto language = QorLanguageHelpers::FromName(it.key());
                if (!language) {
                    warnings.push_back("Translation table " + sourceName + ": record \"" +
                                       record.ID +
                                       "\" has a translation in the unknown "
                                       "language \"" +
                                       it.key() + "\"; it is skipped");
                    continue;
                }
                record.Translations.emplace_back(*language, it.value().get<std::string>());
            }
            asset->Records.push_back(std::move(record));
        }
    } catch (const ShapeError& e) {
        eng::Log::Error("Translation table " + sourceName + " is malformed: " + e.what);
        return nullptr;
    } catch (const std::exception& e) {
        eng::Log::Error("Translation table " + sourceName + " is malformed: " + e.what());
        return nullptr;
    }
    for (const auto& w : warnings) eng::Log::Warning(w);
    const std::shared_ptr<const QorLocalizationAsset> pristine = OwnCopy(*asset);
    const std::lock_guard<std::mutex> hold(g_parsedLock);
    g_parsed = ParsedTable{text.size(), hash, sourceName, baseDir, std::move(warnings), pristine};
    return asset;
}
