/*
 * Builds the dialog with its two month fields and two check boxes and converts between the fields
 * and QDate. The two free functions at the top hold that conversion, in which an empty field and
 * an invalid QDate stand for each other. SetVon and SetBis write through one of them, Von and Bis
 * read through the other, so a date set and read back comes out as the first of its month.
 */
#include "app/vat/forms/FMultiUVADruckauswahl.h"

#include "app/vat/forms/UVADialogKnoepfe.h"
#include "base/controls/CCtrls.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

QDate monat(TDateEdit* e)
{
    // Text without a digit counts as an empty field, and its value is then not asked for.
    if (!e->text().contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return QDate();
    const TDateTime d = e->GetAsDateTime();
    // A date part of 0 is what setzeMonat writes for an invalid date, so it reads back as no
    // month.
    if (d.DatePart() == 0)
        return QDate();
    const QDate q = d.ToDate();
    // The day is dropped: 17 March gives 1 March.
    return QDate(q.year(), q.month(), 1);
}

void setzeMonat(TDateEdit* e, const QDate& d) { e->SetAsDateTime(d.isValid() ? TDateTime::FromDate(d) : TDateTime(0)); }

} // namespace

TfmMultiUVADruckauswahl::TfmMultiUVADruckauswahl(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmMultiUVADruckauswahl"));
    setWindowTitle(QStringLiteral("Mehrere UVAs umbuchen und drucken"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    edVon = new TDateEdit(this);
    edVon->setObjectName(QStringLiteral("edVon"));
    edBis = new TDateEdit(this);
    edBis->setObjectName(QStringLiteral("edBis"));
    auto* lVon = new QLabel(QStringLiteral("v&on:"), this);
    lVon->setBuddy(edVon);
    auto* lBis = new QLabel(QStringLiteral("&bis:"), this);
    lBis->setBuddy(edBis);
    int spalte = 0;
    for (auto [label, e] : {std::pair {lVon, edVon}, std::pair {lBis, edBis}}) {
        e->SetMonthYear(true);
        e->SetEmptyDate(true);
        g->addWidget(label, 0, spalte++);
        g->addWidget(e, 0, spalte++);
    }
    cbUmbuchen = new QCheckBox(QStringLiteral("Umbuchen"), this);
    cbUmbuchen->setObjectName(QStringLiteral("cbUmbuchen"));
    cbDrucken = new QCheckBox(QStringLiteral("Drucken"), this);
    cbDrucken->setObjectName(QStringLiteral("cbDrucken"));
    g->addWidget(cbUmbuchen, 1, 1);
    g->addWidget(cbDrucken, 2, 1);
    v->addLayout(g);
    // A run that neither rebooks nor prints does nothing: clearing one box sets the other.
    for (auto [box, andere] : {std::pair {cbUmbuchen, cbDrucken}, std::pair {cbDrucken, cbUmbuchen}}) {
        box->setChecked(true);
        // Setting the other box fires its own toggled signal, but that handler finds its box
        // checked and does nothing, so the two do not call each other in a loop.
        connect(box, &QCheckBox::toggled, this, [box, andere] {
            if (!box->isChecked())
                andere->setChecked(true);
        });
    }
    UVADialogKnoepfe(this, v, QStringLiteral("miOk"), QStringLiteral("&OK"), [] { }, nbOk, nbAbbrechen);
    nbOk->setText(QStringLiteral("&OK"));
}

QDate TfmMultiUVADruckauswahl::Von() const { return monat(edVon); }
QDate TfmMultiUVADruckauswahl::Bis() const { return monat(edBis); }
void TfmMultiUVADruckauswahl::SetVon(const QDate& d) { setzeMonat(edVon, d); }
void TfmMultiUVADruckauswahl::SetBis(const QDate& d) { setzeMonat(edBis, d); }
