/*
 * Builds the shared button row: both buttons are parented to the dialog and handed back through
 * the reference arguments, cancel is already wired to reject, and the row is returned for the
 * caller to place.
 */
#include "platform/dialogbuttons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&ok, const QString &okName, QPushButton *&cancel,
                         const QString &cancelName)
{
    ok = new QPushButton(QCoreApplication::translate("Dialogbuttons", "确定"), dialog);
    ok->setObjectName(okName);
    ok->setDefault(true);
    cancel = new QPushButton(QCoreApplication::translate("Dialogbuttons", "取消"), dialog);
    cancel->setObjectName(cancelName);
    // Cancel is not auto-default, so giving it focus does not take Enter away from the default
    // button.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
