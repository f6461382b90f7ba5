#pragma once
// An option list made from the rows of another table of the open site: the
// pattern alternates labels and column numbers ("Zone |1|"), and each row
// of the table gives one option, every label followed by that row's text in
// its column. Empty without a site, without the table, with an empty
// pattern, or when a column item is not a number (an option list of the
// column's own).

#include <string>

std::string BuildTableValueList(int table_id, const std::string& pattern);
