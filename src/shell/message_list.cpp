/*
 * Gathers the listed ids in ascending order and pairs each with the text CService gives at the
 * time of the call.
 */
#include "shell/message_list.h"

#include "model/service.h"

std::vector<int> MessageListIds() {
    std::vector<int> ids = {32812};
    // Both ends count: 32816 to 32854 gives 39 ids.
    for (int id = 32816; id <= 32854; ++id) ids.push_back(id);
    ids.push_back(33044);
    for (int id = 33053; id <= 33065; ++id) ids.push_back(id);
    ids.push_back(33073);
    ids.push_back(33074);
    return ids;
}

std::vector<MessageListRow> MessageListRows() {
    std::vector<MessageListRow> rows;
    for (int id : MessageListIds()) rows.push_back({id, CService::MessageText(id)});
    return rows;
}
