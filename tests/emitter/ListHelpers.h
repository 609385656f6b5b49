// Walking the emitter's singly linked lists in tests.
#ifndef VANTRIX_TESTS_LIST_HELPERS_H
#define VANTRIX_TESTS_LIST_HELPERS_H

#include <vector>

namespace VantrixTest {

template <class Node>
std::vector<Node*> records(Node* head) {
    std::vector<Node*> all;
    for (Node* node = head; node; node = node->next) all.push_back(node);
    return all;
}

// Position of cursor in the list from head: -1 for a null cursor, -2 for a
// cursor that points outside the list.
template <class Node>
int positionOf(Node* head, const Node* cursor) {
    if (!cursor) return -1;
    int position = 0;
    for (Node* node = head; node; node = node->next, ++position) {
        if (node == cursor) return position;
    }
    return -2;
}

}  // namespace VantrixTest

#endif
