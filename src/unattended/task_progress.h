#pragma once
// The figures of the task being worked: filled by the task source, shown by
// the report sink.

struct TaskProgress {
    int accounts = 0;  // accounts of the task
    int accessed = 0;  // finished with any result
    int failed = 0;
    int succeeded = 0;
    long task = -1;  // -1: no current task
};
