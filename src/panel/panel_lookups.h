#pragma once
// Lookups of the open document's tables and columns that the panel session
// and the layers above it use; without a document they give the neutral
// answer. The ones the site model needs too are in model/document_lookups.h.

#include <cstdint>
#include <string>
#include <vector>

#include "model/document_lookups.h"

class CTableDef;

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

int FrameKindOf(int frame_code, int frame_length);

// Whether an older panel's "Enrolled" cell names a device: not blank (a
// byte the list has no text for) and not "Unregistered", in the language
// given or in English.
bool EnrolledMarkNamesDevice(const std::string& mark, const std::string& unregistered);

// An option list made from the rows of another table of the open site: the
// pattern alternates labels and column numbers ("Zone |1|"), and each row
// of the table gives one option, every label followed by that row's text in
// its column. Empty without a site, without the table, with an empty
// pattern, or when a column item is not a number (an option list of the
// column's own).
std::string BuildTableValueList(int table_id, const std::string& pattern);

// The location names (option texts of column 2 of table 5).
bool GetZoneNameList(std::vector<std::string>* names);
// Stores a custom zone name in the open document; 0 without one.
int SetDocumentZoneName(int zone_index, const std::string& name);
