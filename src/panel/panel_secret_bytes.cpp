// Which bytes of a frame hold codes (the download code of a login, and
// memory bytes at the addresses of code cells), so that the messages log
// never shows them in the clear.

#include <algorithm>

#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "protocol/enrollment/enrollment_frame.h"

namespace {

// The access codes every older panel keeps here, site or no site.
constexpr std::uint32_t kAccessCodesFirst = 522;
// One past the last byte: the range covers 522 to 529. The cached ranges use the same half-open
// form.
constexpr std::uint32_t kAccessCodesEnd = 530;

// Decides from the column's flag first, then from the table. The flag and the user code column
// work without a model; the account, codes and communication tables need one to name their code
// columns. A column with address 0 has no panel memory and is never a code here.
bool IsCodeColumn(const CTableDef& table, int column, const CTarvModel* model) {
    const CTblHeading* heading = table.GetHeading(column);
    if (!heading || heading->address == 0) return false;
    if (heading->kindFlags & FK_CODE) return true;
    const int id = table.GetId();
    if (id == TableId::UserCodes) return column == 1;
    if (!model) return false;
    switch (id) {
    case TableId::Account:
        return column == model->GetMasterCodeField(&table) || column == model->GetInstallerCodeField(&table) ||
               column == model->GetExtraCodeField(&table) || column == model->GetMasterDownloadCodeField(&table) ||
               column == model->GetInstallerDownloadCodeField(&table);
    case TableId::Codes: return column == model->GetDuressCodeField();
    case TableId::CommSettings:
        return column == model->GetPanelDownloadCodeField(&table) ||
               column == model->GetPanelInstallerDownloadCodeField(&table) ||
               column == model->GetMasterCodeField(&table) || column == model->GetInstallerCodeField(&table);
    default: return false;
    }
}

// Message-layer frames that carry codes: the user code of an arming
// request, an older panel's walk-test requests, and the code item of an
// enrollment request.
constexpr std::uint8_t kWalkTestCode = 5;

// Marks codes in a message-layer frame. Byte 4 holds the data length, so the frame must have at
// least five bytes, which SecretBytesOf checks before calling. The end is capped at the frame
// size, so a length byte that is too large cannot lead past the buffer.
void HideExtendedCodes(const std::vector<std::uint8_t>& frame, std::vector<bool>& hidden) {
    const std::size_t n = frame.size();
    const std::size_t data_end = std::min<std::size_t>(5 + frame[4], n);  // one past the last data byte
    if (frame[2] == enrollment::kFormatMarker) {
        if (frame[3] != static_cast<std::uint8_t>(enrollment::MessageKind::request)) return;
        // Sequence, command id, part and part count, then the items.
        for (std::size_t at = 9; at + 1 < data_end;) {
            const std::uint8_t type = frame[at];
            const std::size_t length = frame[at + 1];
            const std::size_t value = at + 2;
            // The item's own length byte may reach beyond the data, hence the second bound on i.
            if (type == enrollment::tlv::code)
                for (std::size_t i = value; i < value + length && i < data_end; ++i) hidden[i] = true;
            // Steps over type, length and value: an item at 9 with length 4 has its value at 11
            // and the next item at 15. An empty item still moves on by two, so the loop ends.
            at = value + length;
        }
        return;
    }
    const std::uint8_t sub_type = frame[2];
    const bool request = sub_type == 0 || sub_type == 1 || sub_type == 4;
    if (request && frame[3] == kWalkTestCode)
        for (std::size_t i = 5; i < 7 && i < data_end; ++i) hidden[i] = true;
}

}  // namespace

// Looks the address up in a sorted list of code ranges that is built on first use and kept. It is
// rebuilt when the document, its model, its first table or the table count differs from the cached
// one. Without a document just the fixed access codes remain.
bool CPanel::IsSecretAddress(std::uint32_t address) const {
    const CTarvDoc* document = GetOpenDocument();
    const void* first_table = document && document->GetTableCount() > 0 ? document->GetTable(0) : nullptr;
    const void* model = document ? document->GetModel() : nullptr;
    const int table_count = document ? document->GetTableCount() : -1;
    SecretCache& cache = m_secretCache;
    if (!cache.built || cache.document != document || cache.model != model || cache.firstTable != first_table ||
        cache.tableCount != table_count) {
        cache = SecretCache{true, document, model, first_table, table_count, {}};
        cache.ranges.emplace_back(kAccessCodesFirst, kAccessCodesEnd);
        for (int t = 0; document && t < table_count; ++t) {
            const CTableDef& table = *document->GetTable(t);
            for (int c = 0; c < table.GetHeadingCount(); ++c) {
                if (!IsCodeColumn(table, c, document->GetModel())) continue;
                // Width in bytes, at least one, so that a column narrower than a byte still hides
                // the byte it lies in.
                const std::uint32_t width = std::max<std::uint32_t>(table.GetHeading(c)->bitWidth / 8, 1);
                // A table without rows is still asked for the address of row 0.
                for (int r = 0; r < std::max(table.GetRowCount(), 1); ++r) {
                    const std::uint32_t at = table.GetFieldAddress(r, c);
                    if (at != 0) cache.ranges.emplace_back(at, at + width);
                }
            }
        }
        // Both the merging below and the binary search need the ranges ordered by their start.
        std::sort(cache.ranges.begin(), cache.ranges.end());
        std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
        for (const auto& range : cache.ranges) {
            // Joins ranges that overlap or touch: 522 to 530 and 530 to 532 become 522 to 532.
            // Taking the larger end keeps a long range whole when a shorter one lies inside it.
            if (!merged.empty() && range.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, range.second);
            else
                merged.push_back(range);
        }
        cache.ranges = std::move(merged);
    }
    // Finds the first range that starts after the address. As merged ranges do not overlap, only
    // the one before it can contain the address. For 530 that may be the range 522 to 530, whose
    // end is excluded, so the answer is false.
    auto after = std::upper_bound(cache.ranges.begin(), cache.ranges.end(), address,
                                  [](std::uint32_t a, const auto& range) { return a < range.first; });
    return after != cache.ranges.begin() && address < std::prev(after)->second;
}

std::vector<bool> CPanel::SecretBytesOf(const std::vector<std::uint8_t>& frame) const {
    // Returns one flag per frame byte, true where the byte must not be shown. Frames under six
    // bytes or without the start byte come back with nothing marked.
    std::vector<bool> hidden(frame.size(), false);
    const std::size_t n = frame.size();
    if (n < 6 || frame[0] != panel_op::kStart) return hidden;
    const std::uint8_t opcode = frame[1];
    const std::uint32_t address16 = ReadLe16(frame.data() + 2);
    // Byte `first` onwards hold memory from `address` on (to the checksum).
    auto hide_from = [&](std::size_t first, std::uint32_t address) {
        // Stops before the last two bytes, of which the first is the checksum. In a 13-byte frame
        // with data from byte 4 at address 520, bytes 4 to 10 are 520 to 526, and the fixed access
        // codes hide bytes 6 to 10.
        for (std::size_t i = first; i + 2 < n; ++i)
            if (IsSecretAddress(address + static_cast<std::uint32_t>(i - first))) hidden[i] = true;
    };
    // A 16-bit address of 0xFFFF announces a 32-bit address in bytes 5 to 8, with the data from
    // byte 9. The minimum of 11 bytes leaves room for that address and the two closing bytes.
    const bool extended_form = address16 == 0xFFFF && n >= 11;
    switch (opcode) {
    case panel_op::Login:
        // The login code is hidden whatever the address says; hide_from then adds any further byte
        // that lies at a code address.
        hidden[4] = hidden[5] = true;
        hide_from(4, address16);
        break;
    case 0x50:  // the four bytes of the login code update
        for (std::size_t i = 2; i + 2 < n; ++i) hidden[i] = true;
        break;
    case panel_op::VariableDownload: hide_from(5, address16); break;
    case panel_op::VariableUpload:
        // Byte 4 must also be at least 4, the size of the long address. Otherwise the bytes from 5
        // on are taken as data at the 16-bit address.
        if (extended_form && frame[4] >= 4)
            hide_from(9, ReadLe32(frame.data() + 5));
        else
            hide_from(5, address16);
        break;
    case panel_op::ExtendedWrite:
        if (extended_form)
            hide_from(9, ReadLe32(frame.data() + 5));
        else
            hide_from(4, address16);
        break;
    case panel_op::VariableUploadRequest:
        // With 0xFFFF the field is a marker and not an address, so there is nothing to compare.
        if (address16 != 0xFFFF) hide_from(4, address16);
        break;
    case panel_op::MaskedWrite:
    case panel_op::CallbackNumber:
    case panel_op::DownloadData:
    case panel_op::ByteWrite:
    case panel_op::BlockWrite:
    case panel_op::PartUploadRequest: hide_from(4, address16); break;
    case message_op::Arming:
        for (std::size_t i = 5; i < 7 && i < n; ++i) hidden[i] = true;
        break;
    case message_op::Extended: HideExtendedCodes(frame, hidden); break;
    default:
        // The opcodes WriteBase + 1 to WriteBase + 8 are handled alike, with the address in bytes
        // 2 and 3 and the data from byte 4.
        if (opcode > panel_op::WriteBase && opcode <= panel_op::WriteBase + 8) hide_from(4, address16);
        break;
    }
    // The checksum would give away the sum of what is hidden.
    if (std::find(hidden.begin(), hidden.end(), true) != hidden.end()) hidden[n - 2] = true;
    return hidden;
}
