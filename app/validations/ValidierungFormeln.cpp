#include "app/validations/ValidierungFormeln.h"

#include "app/masterdata/FBaseStamm.h"

#include "base/dialogs/FormelEditor.h"
#include "base/dictforms/FDictionaryB.h"
#include "base/dictforms/FTableB.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/Formula.h"
#include "datamodel/services/QuorvelsUtils.h"

#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace ValidierungFormeln {

TDictionary* OffenesDictionary(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return nullptr;
    for (TDictionary* d : Dictionaries()->fList)
        if (d->fName.compare(n, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

TTable* TabelleIn(TDictionary* d, const QString& name)
{
    const QString n = name.trimmed();
    return d && !n.isEmpty() ? d->GetTableByUpcaseName(n.toUpper()) : nullptr;
}

void DatenbankAuswahl(QLineEdit* edit, std::function<void()> gewaehlt)
{
    StammAuswahlTaste(edit, [edit, gewaehlt = std::move(gewaehlt)] {
        if (!edit->isEnabled() || edit->isReadOnly())
            return;
        std::unique_ptr<TfmDictionaryB> b(TFormBase::CreateForm<TfmDictionaryB>());
        b->SetSelectedText(edit->text().trimmed());
        if (b->ShowModal() != mrOk)
            return;
        edit->setText(b->GetSelectedText());
        gewaehlt();
    });
}

void TabellenAuswahl(QLineEdit* edit, std::function<TDictionary*()> dictionary, std::function<void()> gewaehlt)
{
    StammAuswahlTaste(edit, [edit, dictionary = std::move(dictionary), gewaehlt = std::move(gewaehlt)] {
        TDictionary* d = dictionary();
        if (!d || !edit->isEnabled() || edit->isReadOnly())
            return;
        if (TabelleWaehlen(edit, d))
            gewaehlt();
    });
}

void RegelObjekte(TFormula& formel, TTable* tabelle, bool mitAlt)
{
    formel.AddSimpleObject(QStringLiteral("System"), TInstance(), TValidierungsSystem::StaticClass());
    if (tabelle && tabelle->fRecordClass) {
        formel.AddSimpleObject(tabelle->fName, TInstance(), tabelle->fRecordClass);
        if (mitAlt)
            formel.AddSimpleObject(tabelle->fName + QStringLiteral("_Old"), TInstance(), tabelle->fRecordClass);
    }
}

std::optional<TFormulaType> Typ(const TObjekte& objekte, const QString& text)
{
    TFormula formel;
    if (objekte)
        objekte(formel);
    const QString t = text.trimmed();
    formel.SetFormula(t.startsWith(u'=') ? t.mid(1).trimmed() : t);
    try {
        formel.Parse();
    } catch (const EFormulaSyntaxError&) {
        return std::nullopt;
    }
    return formel.ResultType();
}

bool HatTyp(const TObjekte& objekte, const QString& text, TFormulaType typ) { return Typ(objekte, text) == typ; }

bool FormelBearbeiten(QWidget* bei, const TObjekte& objekte, QString& text, TSelOptions optionen)
{
    std::unique_ptr<TfmExprEd> ed(TFormBase::CreateForm<TfmExprEd>());
    ed->SetSelOptions(optionen);
    ed->move(bei->mapToGlobal(QPoint(0, 0)));
    TFormula formel;
    if (objekte)
        objekte(formel);
    formel.SetFormula(text);
    ed->SetFormula(&formel);
    if (ed->ShowData(dmChange) != mrOk)
        return false;
    text = formel.GetFormula();
    return true;
}

QAction* FormelEllipse(QLineEdit* edit, QWidget* form, TObjekte objekte, std::function<void()> geaendert, TSelOptions optionen)
{
    QAction* a = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    a->setObjectName(QStringLiteral("ac") + edit->objectName().mid(2) + QStringLiteral("Editor"));
    a->setText(QStringLiteral("..."));
    QObject::connect(a, &QAction::triggered, form, [edit, form, optionen, objekte = std::move(objekte), geaendert = std::move(geaendert)] {
        TApplication::Instance().Guard(form, [&] {
            if (!edit->isEnabled())
                return;
            QString text = edit->text();
            if (!FormelBearbeiten(edit, objekte, text, optionen))
                return;
            edit->setText(text);
            if (geaendert)
                geaendert();
        });
    });
    return a;
}

} // namespace ValidierungFormeln
