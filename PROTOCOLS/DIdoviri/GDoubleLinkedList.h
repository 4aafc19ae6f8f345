// A doubly linked list of owned elements with a cached cursor: walking to an
// index starts from the cursor (or the head when that is nearer), so a loop
// over the indices in order costs one step each.
//
// Indices run from 0 to GetCount() - 1; -1 names the cursor's node. The list
// owns every node and element; elements are made with T's default
// constructor and freed with their nodes.
#pragma once

template <typename T>
class GDoubleLinkedList {
public:
    GDoubleLinkedList() = default;
    virtual ~GDoubleLinkedList() { RemoveAll(); }
    GDoubleLinkedList(const GDoubleLinkedList&) = delete;
    GDoubleLinkedList& operator=(const GDoubleLinkedList&) = delete;

    int GetCount() const { return count_; }
    int GetCursorIndex() const { return cursorIndex_; }

    // -1: the cursor's element. An index outside 0 to count-1: the head's
    // element (null when empty), the cursor stays. Otherwise the cursor
    // walks to the index and its element is returned.
    T* GetAt(int index) {
        if (index == -1) return cursor_ ? cursor_->element : nullptr;
        if (index < 0 || index >= count_) return head_ ? head_->element : nullptr;
        MoveCursor(index);
        return cursor_->element;
    }

    // Links a new element after the index (-1: after the cursor; an index
    // outside the list leaves the cursor where it is) and makes it the
    // cursor. Into an empty list it becomes the head. Returns the element.
    T* InsertAfter(int index) {
        Node* node = new Node;
        node->element = new T();
        if (head_ == nullptr) {
            head_ = cursor_ = node;
            count_ = 1;
            cursorIndex_ = 0;
            return node->element;
        }
        if (index != -1) GetAt(index);
        node->prev = cursor_;
        node->next = cursor_->next;
        if (cursor_->next) cursor_->next->prev = node;
        cursor_->next = node;
        cursor_ = node;
        ++cursorIndex_;
        ++count_;
        return node->element;
    }

    // A new element after the last one.
    T* Append() { return InsertAfter(count_ - 1); }

    // Frees the element at the index (-1: the cursor's). Nothing for an
    // index at or beyond count or below -1. The cursor moves to the node
    // before (the new head when the head goes).
    void RemoveAt(int index) {
        if (index < -1 || index >= count_ || cursor_ == nullptr) return;
        if (index != -1) MoveCursor(index);
        Node* node = cursor_;
        if (node == head_) {
            head_ = node->next;
            if (head_) head_->prev = nullptr;
            cursor_ = head_;
            cursorIndex_ = 0;
        } else {
            node->prev->next = node->next;
            if (node->next) node->next->prev = node->prev;
            cursor_ = node->prev;
            --cursorIndex_;
        }
        --count_;
        delete node->element;
        delete node;
    }

    void RemoveAll() {
        while (head_) {
            Node* next = head_->next;
            delete head_->element;
            delete head_;
            head_ = next;
        }
        cursor_ = nullptr;
        count_ = 0;
        cursorIndex_ = 0;
    }

private:
    struct Node {
        T* element = nullptr;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    // index lies in 0 to count-1.
    void MoveCursor(int index) {
        if (index >= cursorIndex_) {
            while (cursorIndex_ < index) {
                cursor_ = cursor_->next;
                ++cursorIndex_;
            }
        } else if (cursorIndex_ - index < index) {
            while (cursorIndex_ > index) {
                cursor_ = cursor_->prev;
                --cursorIndex_;
            }
        } else {
            cursor_ = head_;
            cursorIndex_ = 0;
            while (cursorIndex_ < index) {
                cursor_ = cursor_->next;
                ++cursorIndex_;
            }
        }
    }

    int count_ = 0;
    int cursorIndex_ = 0;
    Node* cursor_ = nullptr;
    Node* head_ = nullptr;
};
