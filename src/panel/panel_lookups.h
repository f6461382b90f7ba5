#pragma once
// Lookups of the open document's tables and columns that the whole system
// uses; without a document they give the neutral answer.

#include <cstdint>
#include <string>
#include <vector>

class CTableDef;

CTableDef* FindTableById(int table_id);
CTableDef* FindTableByName(const std::string& name);
// The table shown in the grid view (null without the grid).
CTableDef* GetCurrentTable();
int GetCurrentTableId();
// The device classes of the table shown in the grid (0 when it shows no
// device table, or nothing).
int GetCurrentTableDeviceClasses();
// The first cell whose address is the one given, searching the tables in
// order, column by column; null when none.
CTableDef* FindCellByAddress(std::uint32_t address, int& record, int& column);

// Row count of the zones table; 30 without tables or without the table.
int GetZoneCount();
// The extent the memory map shows.
std::uint32_t GetMemoryMapSize();
int CountUsedZones();
int CountEnrolledDevices(int table_id);
int GetConfigTableOfSubType(int sub_type);
int DeviceBitToTableId(int bit);
// The device table a companion table belongs to; -1 for other ids.
int GetCompanionTableId(int table_id);
// The device type a table holds (false and type 3 for other tables; the
// table shown in the grid when null).
bool GetTableDeviceType(int& type, const CTableDef* table);
// The same for a given table; the zone lists (kind 8, id 9) count as zone
// tables only when asked.
bool DeviceTypeOfTable(const CTableDef& table, bool with_zone_lists, int& type);

// A column by its title, trailing white space ignored on both sides.
bool FindColumnByName(const CTableDef* table, int& index, const std::string& title);
bool FindHeadingIndex(const CTableDef* table, int& index, const std::string& title);
int FindSiteName(const std::string& name);
int FrameKindOf(int frame_code, int frame_length);

// The location names (option texts of column 2 of table 5).
bool GetZoneNameList(std::vector<std::string>* names);
// Stores a custom zone name in the open document; 0 without one.
int SetDocumentZoneName(int zone_index, const std::string& name);
