#pragma once
// The caption of each device status field by data code: the column of the
// zones' status table and the word of the keypad's zone lines.

#include <map>
#include <string>

const std::map<int, std::string>& fieldCaptionMap();
// The caption of a data code; empty when it has none.
std::string FieldCaption(int data_code);
