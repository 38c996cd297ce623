/*
 * Shows the progress of a report run and lets the user stop it while the run occupies the thread.
 * SetReport picks one of four fixed text sets, and Attach hands the run two callbacks: progress
 * rewrites the label, cancelled returns the flag the button sets. Both pump the event queue, since
 * otherwise neither a repaint nor a click would get through. The callbacks hold a pointer to the
 * window, so it must outlive their use.
 */
#include "report/preview/ReportPrintCancel.h"

#include "report/ReportModel.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
const TfmPrintCancel::TTexte kDeutsch {"Drucken", "Der Bericht wird vorbereitet...", "Seite %1 wird vorbereitet...",
                                       "Seite %1 wird gedruckt...", "Abbrechen"};
const std::pair<const char*, TfmPrintCancel::TTexte> kSprachen[] = {
    {"lgGerman", kDeutsch},
    {"lgEnglish", {"Printing", "Preparing the report...", "Preparing page %1...", "Printing page %1...", "Cancel"}},
    {"lgFrench", {"Impression", "Préparation du rapport...", "Préparation de la page %1...", "Impression de la page %1...", "Annuler"}},
    {"lgItalian", {"Stampa", "Preparazione del report...", "Preparazione della pagina %1...", "Stampa della pagina %1...", "Annulla"}},
};
// The texts are UTF-8 bytes; read as Latin-1, each accented letter of the French set would turn
// into two characters.
QString t(const char* s) { return QString::fromUtf8(s); }
} // namespace

TfmPrintCancel::TfmPrintCancel(QWidget* parent) : QDialog(parent), fTexte(&kDeutsch)
{
    setWindowTitle(t(fTexte->titel));
    auto* v = new QVBoxLayout(this);
    fLabel = new QLabel(t(fTexte->bereit), this);
    fAbbrechen = new QPushButton(t(fTexte->abbrechen), this);
    v->addWidget(fLabel);
    v->addWidget(fAbbrechen);
    connect(fAbbrechen, &QPushButton::clicked, this, &TfmPrintCancel::Cancel);
}

void TfmPrintCancel::SetReport(const TMkReport& report)
{
    // Back to German first, so a report with an unknown language does not keep the texts of the
    // one set before.
    fTexte = &kDeutsch;
    const QString sprache = report.Str(QStringLiteral("Language"));
    for (const auto& [name, texte] : kSprachen)
        if (sprache.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            fTexte = &texte;
    setWindowTitle(t(fTexte->titel));
    fLabel->setText(t(fTexte->bereit));
    fAbbrechen->setText(t(fTexte->abbrechen));
    const QImage bild = QImage::fromData(report.Prop(QStringLiteral("Icon")).toByteArray());
    if (!bild.isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(bild)));
}

void TfmPrintCancel::Attach(TPrintOptions& options)
{
    options.progress = [this](int page, int pass) {
        fLabel->setText(t(pass == 1 ? fTexte->vorbereitet : fTexte->gedruckt).arg(page));
        QApplication::processEvents();
    };
    options.cancelled = [this] {
        QApplication::processEvents();
        return fCancelled;
    };
}

QString TfmPrintCancel::Text() const { return fLabel->text(); }
