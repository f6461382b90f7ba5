// Refreshing tables from the memory image, and rebuilding the image from
// the tables.

#include <algorithm>

#include "model/field_kind.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "registry/app_context.h"

namespace {

void RefillMemoryMap() {
    // The memory map view is optional, and a hidden one is not filled.
    MemoryMapView* memory_map = theApp().m_siteHooks.memoryMap;
    if (memory_map && memory_map->IsVisible()) memory_map->FillGrid();
}

// Columns whose cells the rebuild leaves alone: the keyfob table's first two
// and the event logs' record number and text.
bool KeptOnRebuild(int table_id, int column) {
    if (table_id == TableId::Keyfobs) return column == 0 || column == 1;
    if (table_id == TableId::EventLog || table_id == TableId::EventLog26) return column == 0 || column == 2;
    return false;
}

}  // namespace

// Copies the image into the table's cells, column by column, then redraws the memory map and the
// document's views once at the end. A null table stands for the current one; with refresh false
// nothing happens, not even the redraw.
void CPanel::LoadTableFromImage(bool refresh, CTableDef* table, bool enrolled_marks) {
    if (!refresh) return;
    if (!table) table = GetCurrentTable();
    if (!table) return;
    std::vector<std::uint8_t> bytes;
    for (int c = 0; c < table->GetHeadingCount(); ++c) {
        // The address of row 0 decides for the whole column: 0 means that its cells have no place
        // in the image.
        if (table->GetFieldAddress(0, c) == 0) continue;
        const CTblHeading* heading = table->GetHeading(c);
        for (int r = 0; r < table->GetRowCount(); ++r) {
            const std::uint32_t address = table->GetFieldAddress(r, c);
            if (heading->IsBitField()) {
                // A bit field is handed over as two bytes, the image byte and then the cell's
                // field state, the same value-then-mask order that LoadCellAtAddress receives.
                bytes.assign({ImageByte(address), table->GetFieldState(r, c)});
            } else {
                // Whole bytes only: a width of 16 bits reads the two bytes at address and address
                // + 1.
                bytes.resize(heading->bitWidth / 8);
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = ImageByte(address + static_cast<std::uint32_t>(i));
            }
            SetCellFromImage(table, address, r, c, bytes, enrolled_marks);
        }
    }
    RefillMemoryMap();
    if (CTarvDoc* document = GetOpenDocument()) document->RefreshViews();
}

// Reloads every table except those of the status kind. The change batch stays open until the
// method returns, so it also covers what FollowFormatsInStamps does after the loop.
void CPanel::LoadTablesFromImage() {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return;
    // What the cells write back into the image is one change.
    const MemoryImage::ChangeBatch batch(Image());
    for (int t = 0; t < document->GetTableCount(); ++t) {
        CTableDef* table = document->GetTable(t);
        if (table->GetKind() == kStatusTableKind) continue;
        LoadTableFromImage(true, table, table->IsSingleRecord());
    }
    // The formats may have come with the image.
    FollowFormatsInStamps();
}

void CPanel::LoadZoneTablesFromImage() {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return;
    for (int t = 0; t < document->GetTableCount(); ++t) {
        CTableDef* table = document->GetTable(t);
        // The test is on the table's kind, not its id, so several tables can match; hidden ones
        // keep their present cells.
        if (table->GetKind() == TableId::ZonesGroup && !(table->GetFlags() & TF_HIDDEN))
            LoadTableFromImage(true, table, table->IsSingleRecord());
    }
}

// Takes over a value for the one cell that starts at this address: first the image, then the
// memory map, then the cell itself. Returns false when no cell starts there, otherwise what
// SetCellFromImage answers.
bool CPanel::LoadCellAtAddress(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    int record = -1, column = -1;
    CTableDef* table = FindCellByAddress(address, record, column);
    if (!table) return false;
    // The panel's memory changed: the image follows, so that a refresh, the
    // site file and the next download keep the new value.
    const CTblHeading* heading = table->GetHeading(column);
    // The smaller of the two limits holds, so a write never runs past the end of the image even
    // when the bound lies beyond it.
    const std::uint32_t bound = std::min<std::uint32_t>(GetImageBound(), static_cast<std::uint32_t>(Image().Size()));
    std::uint32_t stored = 0;
    if (heading->IsBitField()) {
        // The value byte under the mask byte.
        if (bytes.size() >= 2 && address < bound) {
            // Only the bits set in the mask change, since other cells may share the byte: image
            // 0xA5, mask 0x0F and value 0x3C give 0xA0 | 0x0C = 0xAC.
            const std::uint8_t mask = bytes[1];
            stored = static_cast<std::uint32_t>(Image().Write(
                address, {static_cast<std::uint8_t>((Image().Byte(address) & ~mask) | (bytes[0] & mask))}));
        }
    } else if (address < bound) {
        // Surplus bytes are dropped and a short value writes only what it has. The write is cut
        // again at the bound: four bytes starting two below it store two.
        const std::size_t width = std::min<std::size_t>(heading->bitWidth / 8, bytes.size());
        stored = static_cast<std::uint32_t>(
            Image().Write(address, {bytes.data(), std::min<std::size_t>(width, bound - address)}));
    }
    MemoryMapView* memory_map = theApp().m_siteHooks.memoryMap;
    if (stored > 0 && memory_map && memory_map->IsVisible()) memory_map->UpdateBytes(address, stored);
    // The cell gets the bytes as they came, uncut, even when the address was outside the bound and
    // the image took nothing.
    return SetCellFromImage(table, address, record, column, bytes, false);
}

void CPanel::RewriteTableIntoImage(CTableDef* table) {
    for (int c = 0; c < table->GetHeadingCount(); ++c) {
        if (KeptOnRebuild(table->GetId(), c)) continue;
        for (int r = 0; r < table->GetRowCount(); ++r) SetCellValue(table, r, c, false);
    }
}

void CPanel::RebuildImageFrom(const std::vector<CTableDef*>& tables) {
    if (!GetOpenDocument() || Image().Size() == 0) return;
    {
        const MemoryImage::ChangeBatch batch(Image());
        // The whole image is cleared first, so bytes that no cell of the listed tables writes end
        // up zero.
        Image().Fill(0, Image().Size(), 0);
        for (CTableDef* table : tables) RewriteTableIntoImage(table);
    }
    // The batch has closed with the block above, so the map is filled from the finished image.
    RefillMemoryMap();
    SetChangedNotDownloaded(false);
}

// Position -1 rebuilds the whole image from all tables; a valid position rebuilds only that
// table's bytes and leaves the rest of the image alone. Other positions do nothing.
void CPanel::RebuildImage(int position) {
    CTarvDoc* document = GetOpenDocument();
    if (!document || Image().Size() == 0) return;
    if (position != -1 && (position < 0 || position >= document->GetTableCount())) return;
    if (position == -1) {
        std::vector<CTableDef*> tables;
        for (int t = 0; t < document->GetTableCount(); ++t) tables.push_back(document->GetTable(t));
        RebuildImageFrom(tables);
        return;
    }
    CTableDef* table = document->GetTable(position);
    {
        const MemoryImage::ChangeBatch batch(Image());
        for (int c = 0; c < table->GetHeadingCount(); ++c) {
            // Bit-field cells have no whole bytes: their neighbours' bits stay.
            const std::uint32_t width = table->GetHeading(c)->bitWidth / 8;
            for (int r = 0; r < table->GetRowCount(); ++r) {
                const std::uint32_t address = table->GetFieldAddress(r, c);
                if (address != 0 && width > 0) Image().Fill(address, width, 0);
            }
        }
        // Writing starts only after all of the table's cells are cleared; clearing and writing in
        // one pass could wipe a fresh value where cells overlap.
        RewriteTableIntoImage(table);
    }
    RefillMemoryMap();
    SetChangedNotDownloaded(false);
}
