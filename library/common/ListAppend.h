// The append rule shared by the library's singly linked lists (the pool, the
// colour sequences, the path samples, the force links): the new record goes
// to the end, and the list's cursor and most-recently-allocated members are
// left on it. Internal to the library.
#ifndef VANTRIX_LIST_APPEND_H
#define VANTRIX_LIST_APPEND_H

#include <atomic>
#include <new>

namespace Vantrix::detail {

// Records stepped over by lastRecord since the process started, over all
// lists and threads. The walk to the end is the one cost of an append that
// grows with the list, so the tests read this to check that building a long
// list stays linear without timing it.
inline std::atomic<unsigned long long> recordsWalked{0};

template <class Node>
Node* lastRecord(Node* head) {
    Node* node = head;
    unsigned long long steps = 0;
    for (; node && node->next; ++steps) node = node->next;
    recordsWalked.fetch_add(steps, std::memory_order_relaxed);
    return node;
}

// Links an already allocated record at the end. The most recently allocated
// record is normally the last one, which keeps building long lists linear;
// walking from the head covers any other case.
template <class Node>
Node* linkRecord(Node*& head, Node*& cursor, Node*& newest, Node* record) {
    Node* previousNewest = newest;
    newest = record;
    if (!head) {
        head = record;
    } else {
        Node* last = (previousNewest && !previousNewest->next) ? previousNewest : lastRecord(head);
        last->next = record;
    }
    cursor = record;
    record->next = nullptr;
    return record;
}

// Allocates a record and links it at the end; null, with the list as it
// was, when there is no memory.
template <class Node>
Node* appendRecord(Node*& head, Node*& cursor, Node*& newest) {
    Node* record = new (std::nothrow) Node{};
    return record ? linkRecord(head, cursor, newest, record) : nullptr;
}

template <class Node>
void deleteChain(Node* head) noexcept {
    while (head) {
        Node* next = head->next;
        delete head;
        head = next;
    }
}

}  // namespace Vantrix::detail

#endif
