// The site file (".tvx"): version, fixed header texts, the model's type and
// subtype, the texts of the tables whose values are not in the image, the
// panel memory image, and the custom zone names.

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/byte_stream.h"
#include "model/field_kind.h"
#include "model/service.h"
#include "model/site_panel.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// The tables whose values the file keeps as texts, in file order.
constexpr int kStoredTables[] = {TableId::Account, TableId::UserCodes, TableId::Keyfobs, TableId::KeyfobCompanion,
                                 TableId::KeypadCompanion};
constexpr std::uint32_t kMinZoneNameBytes = 5;
// The panel session's two fixed header strings every site file begins with.
constexpr const char* kHeaderText1 = "AA";
constexpr const char* kHeaderText2 = "0";

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Identity bytes cleared when a default site file is written, by model flags.
void ClearIdentityBytes(std::string& image, std::uint32_t flags) {
    auto clear = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t a = first; a <= last && a < image.size(); ++a) image[a] = '\0';
    };
    if (flags & 0x20)
        clear(0x6B06, 0x6B07);
    else if (flags & 0x40)
        clear(0x8005, 0x8007);
    else if (flags & 0x100)
        clear(0x8006, 0x8008);
    else if (flags & 0x1000)
        clear(0xDA06, 0xDA08);
    if ((flags & 0x80) || !(flags & (0x20 | 0x40 | 0x100 | 0x1000))) clear(0x04DF, 0x04DF);
}

// The image a site file of a model stores, read without taking anything
// else of it (its texts go into the tables of `scratch`); false when the
// file is damaged or of another model.
bool ReadStoredImage(std::string_view bytes, const CTarvModel& model, CTarvDoc& scratch, int code_page,
                     std::string& image) {
    ByteReader in(bytes);
    const std::uint32_t version = in.ReadU32();
    if (in.Failed() || version < 1 || version > CTarvDoc::kSiteFileVersion) return false;
    for (int i = 0; i < 4; ++i) in.ReadArchiveText();
    if (version >= 4) {
        const int type = in.ReadU8();
        const int subtype = in.ReadU8();
        if (type != model.type || subtype != model.subtype) return false;
    }
    for (int id : kStoredTables)
        if (CTableDef* table = scratch.GetTableById(id)) table->ReadValues(in, static_cast<int>(version), code_page);
    if (in.Failed()) return false;
    const std::uint32_t length = version >= 5 ? in.ReadU32() : CTarvDoc::kLegacyImageLength;
    if (in.Failed() || length > SitePanel::kImageSize) return false;
    return in.ReadBytes(length, image);
}

}  // namespace

void CTarvDoc::KeepNewSiteImage(std::span<const std::uint8_t> image) {
    ForgetNewSiteImage();
    // The rebuild takes the open document's tables: only this one's count.
    if (!m_model || m_tables.empty() || GetOpenDocument() != this) return;
    m_newSiteImage.assign(image.begin(), image.end());
    m_newSiteImageModel = m_model;
    m_newSiteImageKey = m_model->GetKey();
}

bool CTarvDoc::HoldsKeptNewSiteImage(std::span<const std::uint8_t> image) const {
    if (!m_model || m_newSiteImageModel != m_model || m_newSiteImageKey != m_model->GetKey()) return false;
    return std::equal(image.begin(), image.end(), m_newSiteImage.begin(), m_newSiteImage.end());
}

void CTarvDoc::ForgetNewSiteImage() {
    m_newSiteImage = std::vector<std::uint8_t>();
    m_newSiteImageModel = nullptr;
    m_newSiteImageKey = 0;
}

void CTarvDoc::StartNewSiteImage(std::string_view file_being_read) {
    if (!m_model) return;
    // Tables of the model's own, read only when they are needed: the
    // document's may hold another site's values, or texts just read from a
    // file.
    CTarvDoc scratch;
    scratch.m_model = m_model;
    bool scratch_read = false;
    auto model_tables = [&]() -> CTarvDoc& {
        if (!std::exchange(scratch_read, true)) scratch.LoadTables(m_model->definitionFileName);
        return scratch;
    };
    SitePanel& panel = theSitePanel();
    if (HoldsKeptNewSiteImage(panel.Image().Bytes())) {
        // The setup just built it and nothing wrote to it since: the image
        // is as a rebuild would leave it.
        panel.SetChangedNotDownloaded(false);
    } else {
        std::vector<CTableDef*> tables;
        for (CTableDef& table : model_tables().m_tables) tables.push_back(&table);
        panel.RebuildImageFrom(tables);
    }
    const std::string path = TemplatePath();
    if (path.empty()) return;
    const auto bytes = platform::readFile(path, 64u << 20);
    // The template itself is being read: its whole image goes over this.
    if (!bytes || *bytes == file_being_read) return;
    std::string image;
    if (ReadStoredImage(*bytes, *m_model, model_tables(), theService().GetLegacyCodePage(), image))
        panel.Image().CopyFrom(AsBytes(image));
}

std::string CTarvDoc::StoreSiteFile() const {
    const int code_page = theService().GetLegacyCodePage();
    const SitePanel& panel = theSitePanel();
    ByteWriter out;
    out.WriteU32(kSiteFileVersion);
    out.WriteArchiveText(kHeaderText1);
    out.WriteArchiveText(kHeaderText2);
    out.WriteArchiveText("Dammy");
    out.WriteArchiveText("Dammy");
    if (m_model) {
        out.WriteU8(m_model->type);
        out.WriteU8(m_model->subtype);
    }
    for (int id : kStoredTables)
        if (const CTableDef* table = GetTableById(id)) table->WriteValues(out, code_page);

    std::uint32_t limit = theApp().panelProtocolVersion <= 2 ? 0xFFFF : 0x1FFFF;
    if (m_model && m_model->type >= 7) limit *= 2;
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{m_tablesEnd} + 1, limit));
    const std::vector<std::uint8_t> stored = panel.Image().Read(0, length);
    std::string image(stored.begin(), stored.end());
    image.resize(length, '\0');
    const long default_flag = platform::parseLeadingInt(theService().GetSetting("Create Default", "DefaultFlag", "0"));
    if (default_flag == 1 && m_model) ClearIdentityBytes(image, m_model->flags);
    out.WriteU32(length);
    out.WriteBytes(image);

    out.WriteU32(static_cast<std::uint32_t>(m_zoneNames.GetCount()));
    for (int i = 0; i < m_zoneNames.GetCount(); ++i) {
        out.WriteU32(static_cast<std::uint32_t>(m_zoneNames.GetZoneAt(i)));
        out.WriteArchiveText(platform::encodeCodePage(m_zoneNames.GetNameAt(i), code_page));
    }
    return out.Take();
}

bool CTarvDoc::ReportDamagedSite(const std::string& path) {
    theService().ShowMessageById(36101, {path});
    theSitePanel().ClearSiteChanged();
    return false;
}

bool CTarvDoc::LoadSiteFile(std::string_view bytes, const std::string& path) {
    // A kept new-site image serves this read only, never a later one.
    struct ForgetKeptImage {
        CTarvDoc& document;
        ~ForgetKeptImage() { document.ForgetNewSiteImage(); }
    } forget_kept_image{*this};
    const int code_page = theService().GetLegacyCodePage();
    SitePanel& panel = theSitePanel();
    ByteReader in(bytes);
    m_zoneNames.RemoveAll();
    const std::uint32_t version = in.ReadU32();
    if (in.Failed()) return ReportDamagedSite(path);
    m_siteFileVersion = static_cast<std::int32_t>(version);
    if (version < 1 || version > kSiteFileVersion) {
        // A site file of another version still begins with the fixed header
        // texts; anything else is no site file at all.
        const bool site_header = in.ReadArchiveText() == kHeaderText1 && in.ReadArchiveText() == kHeaderText2;
        if (site_header && !in.Failed())
            theService().ShowMessageById(36105, {path, std::to_string(version)});
        else
            theService().ShowMessageById(36108, {path});
        panel.ClearSiteChanged();
        return false;
    }
    for (int i = 0; i < 4; ++i) in.ReadArchiveText();
    std::uint8_t type = 0, subtype = 0;
    if (version >= 4) {
        type = in.ReadU8();
        subtype = in.ReadU8();
    }
    if (in.Failed()) return ReportDamagedSite(path);

    // The family: family 0, or family 1 first while an unattended mode runs
    // (for 0/29 always family 0 first).
    const CTarvModels& models = theApp().m_models;
    std::vector<std::uint32_t> families = {0};
    const bool unattended = platform::parseLeadingInt(theService().GetSetting("Advance", "0011111100", "0")) == 1;
    if (type != 0 && unattended) families = {1, 0};
    if (type == 0 && subtype == 29) families = {0, 1};
    CTarvModel* found = nullptr;
    for (std::uint32_t family : families)
        if (!found) found = models.FindModel(CTarvModel::MakeKey(family, type, subtype));
    if (!found) {
        // Refused, so that nothing of another model is ever saved over it.
        theService().ShowMessageById(33073, {std::to_string(type), std::to_string(subtype)});
        panel.ClearSiteChanged();
        return false;
    }
    if (!found->IsEqual(m_model)) {
        if (!m_model || found->GetTypeKey() != m_model->GetTypeKey()) {
            m_model = found;
            SetupModel(true);
        } else if (found->GetKey() != m_model->GetKey()) {
            m_model = found;
            SetupModel(false);
        }
    }
    if (m_tables.empty()) {
        // The model's definition file could not be read: without its tables
        // the site would be saved back as almost nothing.
        theService().ShowMessageById(36107, {path});
        panel.ClearSiteChanged();
        return false;
    }

    for (int id : kStoredTables) {
        if (CTableDef* table = GetTableById(id)) table->ReadValues(in, m_siteFileVersion, code_page);
        if (in.Failed()) return ReportDamagedSite(path);
    }

    const std::uint32_t length = version >= 5 ? in.ReadU32() : kLegacyImageLength;
    if (in.Failed()) return ReportDamagedSite(path);
    if (length > panel.Image().Size()) {
        theService().ShowMessageById(36102, {path, std::to_string(length), std::to_string(panel.Image().Size())});
        panel.ClearSiteChanged();
        return false;
    }
    std::string image;
    if (!in.ReadBytes(length, image)) return ReportDamagedSite(path);
    // An older file stores less of the image than the model uses: the rest
    // is what a new site of the model starts with, never what the image
    // held before (another site's).
    // The new image and the tables read from it are one change.
    const MemoryImage::ChangeBatch batch(panel.Image());
    const std::uint32_t used_end = m_tablesEnd > m_restrictedEnd ? m_tablesEnd : m_restrictedEnd;
    if (length <= used_end) StartNewSiteImage(bytes);
    panel.Image().CopyFrom(AsBytes(image));

    if (version >= 6) {
        const std::uint32_t count = in.ReadU32();
        if (in.Failed() || count > in.Remaining() / kMinZoneNameBytes) return ReportDamagedSite(path);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t zone = in.ReadU32();
            std::string name = platform::decodeCodePage(in.ReadArchiveText(), code_page);
            if (in.Failed()) return ReportDamagedSite(path);
            if (zone == 0xFFFFFFFFu) continue;  // an entry that names no zone
            m_zoneNames.SetName(static_cast<int>(zone & 0xFF), name);
        }
        panel.ApplyZoneNamesToTables();
    }
    panel.LoadTablesFromImage();
    panel.ClearSiteChanged();
    return true;
}
