#pragma once
// The message list: the program's message-box texts with their ids, in the
// current language, so a translator or tester can see them without
// provoking them.

#include <string>
#include <vector>

struct MessageListRow {
    int textId = 0;
    std::string text;  // the catalogue's, else the program's own, else empty
};

std::vector<int> MessageListIds();
std::vector<MessageListRow> MessageListRows();
