/*
 * Fills a model from the header of a definition file and compares models with each other. The
 * header is read field by field in file order, and the caller must already have taken the version
 * from the same reader, since it decides which of the last words exist. Equality looks at type,
 * family, header bytes and names, while compatibility looks at type and subtype alone.
 */
#include "model/tarv_model.h"

#include "model/byte_stream.h"
#include "model/multi_lang.h"
#include "model/tdf_records.h"
#include "platform/text.h"
#include "registry/app_context.h"

const char* CTarvModel::DefaultDescription() {
    return "29 wireless zone plus one wired input.\n8 user code\n8 Keyfob (4 function)\nVoice prompt\nDialer to C.S\n"
           "Private phone Voice prompt\nPager\nRemote phone access\nX-10 capability\nRemote and local Upload / "
           "Download";
}

CTarvModel::CTarvModel() : description(DefaultDescription()) {}

// Returns false only for a null reader. A header cut short still gives true, so a caller that must
// know asks the reader's Failed(), as CTarvDoc::ReadTables does.
bool CTarvModel::ReadHeader(ByteReader* in, std::int32_t version, int code_page) {
    if (!in) return false;
    // Each field is taken only when the file reached it.
    auto byte = [&](std::uint8_t& field) {
        std::uint8_t value = in->ReadU8();
        if (!in->Failed()) field = value;
    };
    auto word = [&](std::uint32_t& field) {
        std::uint32_t value = in->ReadU32();
        if (!in->Failed()) field = value;
    };
    auto text = [&](std::string& field) {
        std::string value = ReadTdfText(*in, code_page);
        if (!in->Failed()) field = std::move(value);
    };
    byte(type);
    byte(subtype);
    byte(headerBytes[0]);
    byte(headerBytes[1]);
    text(name);
    text(templateFileName);
    text(description);
    word(descriptionTextId);
    word(definitionNumber);
    // Reading a word that this version lacks would shift everything after it, and ReadTables takes
    // the table count right from here.
    if (TdfVersion::HasFamily(version)) word(family);
    if (TdfVersion::HasFlags(version)) word(flags);
    if (TdfVersion::HasValueA(version)) word(valueA);
    if (TdfVersion::HasValueB(version)) word(valueB);
    if (AppContext::currentOrNull())
        description = theMultiLang().GetText(static_cast<int>(descriptionTextId), description);
    return true;
}

bool CTarvModel::HasTwoFamilies() const {
    if (type == 1 && subtype == 99) return true;
    return (flags & 0x10) != 0;
}

// Flags, description and the numeric values are not compared, so equal models can still differ in
// them.
bool CTarvModel::IsEqual(const CTarvModel* other) const {
    if (!other) return false;
    if (other == this) return true;
    return type == other->type && subtype == other->subtype && headerBytes[0] == other->headerBytes[0] &&
           headerBytes[1] == other->headerBytes[1] && family == other->family &&
           platform::equalsIgnoringCase(templateFileName, other->templateFileName) &&
           platform::equalsIgnoringCase(definitionFileName, other->definitionFileName) &&
           platform::equalsIgnoringCase(name, other->name);
}

// The pairs work one way: a 1/27 site (key 0x011B) fits a 1/16 panel (0x0110), but a 1/16 site
// does not fit a 1/27 panel.
bool CTarvModel::IsCompatible(const CTarvModel* site_model, const CTarvModel* panel_model) {
    if (!site_model || !panel_model) return false;
    const std::uint32_t site = site_model->GetTypeKey();
    const std::uint32_t panel = panel_model->GetTypeKey();
    if (site == panel) return true;
    auto key = [](int type, int subtype) { return static_cast<std::uint32_t>((type << 8) | subtype); };
    static const std::uint32_t pairs[][2] = {
        {key(0, 22), key(0, 21)}, {key(1, 27), key(1, 16)}, {key(1, 27), key(1, 15)},
        {key(1, 16), key(1, 15)}, {key(1, 24), key(1, 11)}, {key(1, 22), key(1, 25)},
        {key(1, 22), key(1, 19)}, {key(1, 25), key(1, 19)}, {key(1, 26), key(1, 8)},
    };
    for (const auto& pair : pairs)
        if (pair[0] == site && pair[1] == panel) return true;
    return false;
}
