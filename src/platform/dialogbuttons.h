#pragma once
// The button row every dialog of the program ends with.

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

// Makes "确定" (the default button) and "取消" (which rejects the dialog)
// with the given object names, and returns the row that holds them at its
// right end. What "确定" does is left to the dialog.
QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&ok, const QString &okName, QPushButton *&cancel,
                         const QString &cancelName);
