#pragma once
// The text a table cell shows in the grid, as one conversion that the grid
// and the site report share: times and dates in the panel's format,
// options by their text, the cells the panel session formats, and the
// panel's dial marks in the operator's form. Nothing is written.

#include <string>

class CPanel;
class CTableDef;
class FieldConversion;

// What the grid shows for a cell: the conversion writes times and dates,
// the panel session formats its own cells.
std::string GridDisplayText(const CTableDef& table, int record, int column, const FieldConversion& fields,
                            const CPanel& panel);

// The operator's form of a phone or dial number that the panel keeps in its
// own form (record 0 of the system and communication tables): a leading
// 'B' of a phone number is '+', the 'B' and 'C' of a dial number are '*'
// and '#'. Any other cell's text comes back as given.
std::string OperatorDialForm(const CTableDef& table, int record, int column, const std::string& stored);
