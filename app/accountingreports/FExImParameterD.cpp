/*
 * Lays out the rows from the name list and carries the typed texts back by position, so index i
 * means the same parameter in paramNames, fCtrlList and paramValues. Abfragen runs the dialog on
 * local copies and hands the result over only after OK.
 */
#include "app/accountingreports/FExImParameterD.h"

#include "app/services/DialogKnoepfe.h"
#include "base/controls/CCtrls.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmExImParameterD::TfmExImParameterD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmExImParameterD"));
    SetCaption(QStringLiteral("Importparameter"));
    auto* layout = new QVBoxLayout(this);
    sxFelder = new QScrollArea(this);
    sxFelder->setObjectName(QStringLiteral("sxFelder"));
    sxFelder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An empty placeholder until Load puts the real rows in.
    sxFelder->setWidget(new QWidget);
    layout->addWidget(sxFelder);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    miSave = knoepfe.miOk;
    miAbbrechen = knoepfe.miCancel;
    miSave->setText(QStringLiteral("Speichern"));
    resize(440, 260);
}

void TfmExImParameterD::Load()
{
    TFormBaseDetail::Load();
    auto* innen = new QWidget;
    // The old edits are deleted with their widget further down, so their pointers must not stay in
    // the list.
    fCtrlList.clear();
    const int n = paramNames ? int(paramNames->size()) : 0;
    for (int i = 0; i < n; ++i) {
        auto* l = new QLabel(paramNames->at(i) + u':', innen);
        l->adjustSize();
        // Labels end at x 191, edits start at 200, and rows are 23 pixels apart: row 2 has its
        // label at y 62 and its edit at y 58.
        l->move(191 - l->width(), 23 * i + 16);
        auto* e = new TOverEdit(innen);
        e->setObjectName(QStringLiteral("edParameter%1").arg(i));
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        e->setGeometry(200, 23 * i + 12, 200, e->sizeHint().height());
        // A name without a matching value starts with an empty edit, as value(i) tolerates an
        // index past the end.
        e->setText(paramValues ? paramValues->value(i) : QString());
        l->setBuddy(e);
        fCtrlList.push_back(e);
    }
    innen->resize(410, 23 * n + 24);
    // The old rows go with their widget.
    sxFelder->setWidget(innen);
    if (!fCtrlList.empty())
        activeControls->activeAtChange = fCtrlList.front();
}

void TfmExImParameterD::Save()
{
    TFormBaseDetail::Save();
    if (!paramValues)
        return;
    // Indexed assignment needs existing entries: with three edits and one value, two empty strings
    // are appended first.
    while (paramValues->size() < qsizetype(fCtrlList.size()))
        paramValues->append(QString());
    for (size_t i = 0; i < fCtrlList.size(); ++i)
        (*paramValues)[qsizetype(i)] = fCtrlList[i]->text();
}

namespace FExImParameterD {

bool Abfragen(const QStringList& names, QStringList& values)
{
    QStringList namen = names;
    QStringList werte = values;
    // Declared after the two lists, the dialog is destroyed before them, so its pointers stay
    // valid for its whole life.
    std::unique_ptr<TfmExImParameterD> d(TFormBase::CreateForm<TfmExImParameterD>());
    d->paramNames = &namen;
    d->paramValues = &werte;
    if (d->ShowData(dmChange) != mrOk)
        return false;
    values = werte;
    return true;
}

} // namespace FExImParameterD
