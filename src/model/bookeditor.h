#pragma once
// The one owner of the changes to an open book: applies each change, keeps
// the changes made for undo and redo, and tells whoever listens (the views,
// the saving of the data file) what changed. No window; the main window's
// undo and redo commands and linkery-cli's hand-over use the same object.
//
// The history holds what the changes took out of the book, never copies of
// it, and is bounded: at most kMaxSteps changes and about kMaxHeldBytes of
// what they hold; the oldest go first.

#include "model/bookchange.h"

#include <QObject>

#include <deque>
#include <memory>

class BookEditor : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxSteps = 100;
    static constexpr size_t kMaxHeldBytes = size_t(256) << 20;

    explicit BookEditor(URLBOOK_T &book, QObject *parent = nullptr);
    ~BookEditor() override;

    URLBOOK_T &book() const { return m_book; }

    // Applies the change and keeps it as the newest undo step; whatever could
    // be redone is dropped. A null or empty change is ignored.
    void apply(std::unique_ptr<BookChange> change);

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // The change undo or redo would act on; empty when none.
    QString undoText() const;
    QString redoText() const;
    void undo();
    void redo();

    // Forgets every change (another book was opened): the book stays as it is.
    void clear();

    // A book that may not be changed (a read-only data file): every change,
    // undo and redo is refused with `reason` (refused()). Empty: changes
    // are made again.
    void setReadOnly(const QString &reason) { m_readOnlyReason = reason; }
    bool isReadOnly() const { return !m_readOnlyReason.isEmpty(); }

    // Counts every apply, undo and redo: whoever saves compares it with the
    // count of the book last written.
    quint64 generation() const { return m_generation; }
    // Another book is in place (another data file): the history goes.
    void bookReplaced();

signals:
    // After every apply, undo and redo, with what the change touched.
    void changed(const ChangeScope &scope);
    // The undo and redo commands' state or texts changed.
    void historyChanged();
    // A change was refused: the book may not be changed.
    void refused(const QString &reason);

private:
    void trim();

    URLBOOK_T &m_book;
    std::deque<std::unique_ptr<BookChange>> m_steps;
    std::deque<size_t> m_heldBytes;  // of each step, measured once it was made
    size_t m_done = 0;               // the steps before this are applied
    quint64 m_generation = 0;
    QString m_readOnlyReason;
};
