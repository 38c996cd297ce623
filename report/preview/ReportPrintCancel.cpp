#include "report/preview/ReportPrintCancel.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmPrintCancel::TfmPrintCancel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Drucken"));
    auto* v = new QVBoxLayout(this);
    fLabel = new QLabel(QStringLiteral("Der Bericht wird vorbereitet..."), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    v->addWidget(fLabel);
    v->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &TfmPrintCancel::Cancel);
}

void TfmPrintCancel::Attach(TPrintOptions& options)
{
    options.progress = [this](int page, int pass) {
        fLabel->setText(pass == 1 ? QStringLiteral("Seite %1 wird vorbereitet...").arg(page)
                                  : QStringLiteral("Seite %1 wird gedruckt...").arg(page));
        QApplication::processEvents();
    };
    options.cancelled = [this] {
        QApplication::processEvents();
        return fCancelled;
    };
}

QString TfmPrintCancel::Text() const { return fLabel->text(); }
