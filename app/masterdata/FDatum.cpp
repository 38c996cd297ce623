/*
 * Shows a small modal form with one or two date fields and returns what was entered. The shorter
 * DatumAbfragen overloads pass on to the longest, which creates the form, fills it, runs it and
 * frees it on return. The caller's second date is both default and result.
 */
#include "app/masterdata/FDatum.h"

#include "app/masterdata/Buchungsjahrregeln.h"

#include "base/controls/CCtrls.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmDatum::TfmDatum(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmDatum"));
    setWindowTitle(QStringLiteral("Datum"));
    auto* vl = new QVBoxLayout(this);
    vl->addStretch();
    lbTitel2 = new QLabel(this);
    lbTitel2->setObjectName(QStringLiteral("lbTitel2"));
    edDatum2 = new TDateEditEx(this);
    edDatum2->setObjectName(QStringLiteral("edDatum2"));
    lbTitel2->setBuddy(edDatum2);
    lbTitel = new QLabel(this);
    lbTitel->setObjectName(QStringLiteral("lbTitel"));
    edDatum = new TDateEditEx(this);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    lbTitel->setBuddy(edDatum);
    nbOk = new QPushButton(QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    // The order of this list is the order on screen, so the second date stands above the first.
    for (QWidget* w : {static_cast<QWidget*>(lbTitel2), static_cast<QWidget*>(edDatum2), static_cast<QWidget*>(lbTitel),
                       static_cast<QWidget*>(edDatum), static_cast<QWidget*>(nbOk)})
        vl->addWidget(w);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
}

QDate TfmDatum::DatumAbfragen()
{
    bool ok = false;
    return DatumAbfragen(QStringLiteral("Datum"), QDate(), ok);
}

QDate TfmDatum::DatumAbfragen(const QString& caption, const QDate& defDatum, bool& ok)
{
    QDate unbenutzt;
    // The empty second caption turns the second date off, so unbenutzt is neither read nor
    // written.
    return DatumAbfragen(caption, defDatum, ok, QString(), unbenutzt);
}

QDate TfmDatum::DatumAbfragen(const QString& caption, const QDate& defDatum, bool& ok, const QString& caption2,
                              QDate& defDatum2)
{
    std::unique_ptr<TfmDatum> d(TFormBase::CreateForm<TfmDatum>());
    auto setzen = [](TDateEditEx* e, const QDate& datum) {
        // An invalid date becomes an empty TDateTime and is not put through the conversion.
        e->SetAsDateTime(datum.isValid() ? TDateTime::FromDate(datum) : TDateTime());
    };
    d->lbTitel->setText(caption);
    setzen(d->edDatum, defDatum);
    const bool zwei = !caption2.isEmpty();
    d->lbTitel2->setText(caption2);
    setzen(d->edDatum2, zwei ? defDatum2 : QDate());
    // Without a second date the dialog is one line shorter.
    d->lbTitel2->setVisible(zwei);
    d->edDatum2->setVisible(zwei);
    d->adjustSize();
    ok = d->ShowModal() == mrOk;
    // Leaves before either field is read, so a date typed before cancelling is dropped.
    if (!ok)
        return defDatum;
    if (zwei)
        defDatum2 = BJRegeln::Datum(d->edDatum2->GetAsDateTime());
    return BJRegeln::Datum(d->edDatum->GetAsDateTime());
}
