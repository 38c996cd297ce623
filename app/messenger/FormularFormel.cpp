#include "app/messenger/FormularFormel.h"

#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "base/dialogs/FormelEditor.h"
#include "base/forms/Application.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <QtWidgets/QWidget>

#include <cmath>

TFormularFormelHlp::TFormularFormelHlp() = default;
TFormularFormelHlp::~TFormularFormelHlp() = default;

TFFSystem* TFormularFormelHlp::FFSystem()
{
    if (!fFFSystem)
        fFFSystem = std::make_unique<TFFSystem>();
    return fFFSystem.get();
}

TFormula* TFormularFormelHlp::Formula()
{
    if (!fFormula) {
        fFormula = std::make_unique<TFormula>();
        fFormula->AddSimpleObject(QStringLiteral("System"), TInstance(FFSystem()));
        // Fetched at every evaluation, so one helper serves every addressee of a run.
        fFormula->AddCalculatedObject(QStringLiteral("Adresse"), TAdresse::StaticClass(),
                                      [this](const QString&, TInstance& inst, TPropCache*& cache) {
                                          cache = nullptr;
                                          inst = TInstance(Adresse);
                                      });
        fFormula->AddCalculatedObject(QStringLiteral("Ansprechpartner"), TAnsprechpartner::StaticClass(),
                                      [this](const QString&, TInstance& inst, TPropCache*& cache) {
                                          cache = nullptr;
                                          inst = TInstance(Ansprechpartner);
                                      });
    }
    return fFormula.get();
}

int32_t TFormularFormelHlp::CalcFF(const QString& formel)
{
    TFormula* f = Formula();
    f->SetFormula(formel.startsWith(QLatin1Char('=')) ? formel.mid(1) : formel);
    f->Parse();
    f->Eval();
    TValue* r = f->Result();
    if (!r)
        return 0;
    QString text;
    if (f->ResultType() == ftInteger || f->ResultType() == ftReal)
        text = QString::number(std::llround(r->GetAsVariant().toDouble()));
    else
        text = r->GetAsString();
    bool ok = false;
    const int32_t code = text.trimmed().toInt(&ok);
    return ok ? code : 0;
}

QString TFormularFormelHlp::EditFormula(const QString& formel)
{
    std::unique_ptr<TfmExprEd> ed(TFormBase::CreateForm<TfmExprEd>());
    if (QWidget* haupt = Application().MainForm())
        ed->move(haupt->geometry().center() - ed->rect().center());
    TFormula* f = Formula();
    f->SetFormula(formel);
    ed->SetFormula(f);
    if (ed->ShowData(dmChange) == mrOk)
        return f->GetFormula();
    return formel;
}
