/*
 * Keeps the book's undo history in two parallel deques, the steps and the bytes each holds, and
 * m_done splits the applied steps from the ones that can be redone. apply, undo and redo each
 * check the read-only reason first. They then move the book through the BookChange, raise the
 * generation, and emit changed before historyChanged. After each new step, trim drops the oldest
 * steps until the count and byte limits hold again.
 */
#include "model/bookeditor.h"

#include <numeric>

BookEditor::BookEditor(URLBOOK_T &book, QObject *parent) : QObject(parent), m_book(book) {}

BookEditor::~BookEditor() = default;

void BookEditor::apply(std::unique_ptr<BookChange> change)
{
    if (!change || change->isEmpty())
        return;
    if (isReadOnly()) {
        emit refused(m_readOnlyReason);
        return;
    }
    change->apply(m_book);
    ++m_generation;
    const ChangeScope scope = change->scope();
    // What could be redone goes: it was made for a book that no longer is.
    while (m_steps.size() > m_done) {
        m_steps.pop_back();
        m_heldBytes.pop_back();
    }
    m_heldBytes.push_back(change->heldBytes());
    m_steps.push_back(std::move(change));
    // After a new step nothing is left to redo, so m_done equals the step count.
    m_done = m_steps.size();
    trim();
    emit changed(scope);
    emit historyChanged();
}

QString BookEditor::undoText() const
{
    return canUndo() ? m_steps[m_done - 1]->text() : QString();
}

QString BookEditor::redoText() const
{
    return canRedo() ? m_steps[m_done]->text() : QString();
}

void BookEditor::undo()
{
    if (!canUndo())
        return;
    if (isReadOnly()) {
        emit refused(m_readOnlyReason);
        return;
    }
    if (!m_steps[m_done - 1]->mayUndo())
        return;
    BookChange &change = *m_steps[--m_done];
    change.revert(m_book);
    // The step's size is measured again after revert, because trim sums these figures.
    m_heldBytes[m_done] = change.heldBytes();
    ++m_generation;
    emit changed(change.scope());
    emit historyChanged();
}

void BookEditor::redo()
{
    if (!canRedo())
        return;
    if (isReadOnly()) {
        emit refused(m_readOnlyReason);
        return;
    }
    BookChange &change = *m_steps[m_done];
    change.apply(m_book);
    // The post-increment stores the size at the step just applied and then moves m_done past it.
    m_heldBytes[m_done++] = change.heldBytes();
    ++m_generation;
    emit changed(change.scope());
    emit historyChanged();
}

void BookEditor::clear()
{
    m_steps.clear();
    m_heldBytes.clear();
    m_done = 0;
    emit historyChanged();
}

void BookEditor::bookReplaced()
{
    clear();
}

void BookEditor::trim()
{
    auto held = [this] { return std::accumulate(m_heldBytes.begin(), m_heldBytes.end(), size_t(0)); };
    // The newest step stays whatever it holds.
    while (m_steps.size() > 1 && (m_steps.size() > size_t(kMaxSteps) || held() > kMaxHeldBytes)) {
        m_steps.pop_front();
        m_heldBytes.pop_front();
        --m_done;
    }
}
