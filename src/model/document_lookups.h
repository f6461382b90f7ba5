#pragma once
// Lookups of the open document's tables and columns that the whole system
// uses, the site model included; without a document they give the neutral
// answer. A controller passes the document or application it holds; the
// forms without one read the running context's, for code that holds neither.

#include <string>

class CTableDef;
class CTarvApp;
class CTarvDoc;

CTableDef* FindTableById(CTarvDoc* document, int table_id);
CTableDef* FindTableById(int table_id);
CTableDef* FindTableByName(const std::string& name);
// The table shown in the grid view (null without the grid).
CTableDef* GetCurrentTable(const CTarvApp& app);
CTableDef* GetCurrentTable();
int GetCurrentTableId();

// The device type a table holds (false and type 3 for other tables; the
// table shown in the grid when null).
bool GetTableDeviceType(int& type, const CTableDef* table);
// The same for a given table; the zone lists (kind 8, id 9) count as zone
// tables only when asked.
bool DeviceTypeOfTable(const CTableDef& table, bool with_zone_lists, int& type);

// A column by its title, trailing white space ignored on both sides.
bool FindColumnByName(const CTableDef* table, int& index, const std::string& title);
bool FindHeadingIndex(const CTableDef* table, int& index, const std::string& title);
// The index of a name among the known site names; -1 when none.
int FindSiteName(const std::string& name);
