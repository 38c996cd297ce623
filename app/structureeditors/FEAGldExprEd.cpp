#include "app/structureeditors/FEAGldExprEd.h"

#include "app/structures/EAGliederungEx.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>

TfmEAGldExprEd::TfmEAGldExprEd(QWidget* owner) : TfmExprEd(owner)
{
    setObjectName(QStringLiteral("fmEAGldExprEd"));
    QWidget* unten = meExpression->parentWidget();
    auto* l = static_cast<QVBoxLayout*>(unten->layout());
    auto* zeile = new QHBoxLayout;
    lbMatchcode = new QLabel(QStringLiteral("Matchcode:"), unten);
    lbMatchcode->setObjectName(QStringLiteral("lbMatchcode"));
    edMatchcode = new QLineEdit(unten);
    edMatchcode->setObjectName(QStringLiteral("edMatchcode"));
    lbMatchcode->setBuddy(edMatchcode);
    // Matchcodes are stored in upper case.
    connect(edMatchcode, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edMatchcode->cursorPosition();
        edMatchcode->setText(t.toUpper());
        edMatchcode->setCursorPosition(pos);
    });
    zeile->addWidget(lbMatchcode);
    zeile->addWidget(edMatchcode, 1);
    l->insertLayout(0, zeile);
    lbTranslated = new QLabel(QStringLiteral("Gespeichert als:"), unten);
    lbTranslated->setObjectName(QStringLiteral("lbTranslated"));
    edTranslated = new QPlainTextEdit(unten);
    edTranslated->setObjectName(QStringLiteral("edTranslated"));
    edTranslated->setReadOnly(true);
    edTranslated->setFocusPolicy(Qt::NoFocus);
    edTranslated->setMaximumHeight(60);
    lbTranslated->setBuddy(edTranslated);
    l->addWidget(lbTranslated);
    l->addWidget(edTranslated);
}

const TEAGldNamensliste& TfmEAGldExprEd::MatchCodeList()
{
    if (!fMatchCodeList) {
        TEAGldNamensliste liste;
        if (EAGliederung)
            liste = EAGldNamensliste(*EAGliederung);
        if (Kennzahl) {
            const TEAGldNamensliste k = EAGldNamensliste(*Kennzahl);
            for (auto it = k.constBegin(); it != k.constEnd(); ++it)
                liste.insert(it.key(), it.value());
        }
        for (auto it = Zusatznamen.constBegin(); it != Zusatznamen.constEnd(); ++it)
            liste.insert(it.key(), {it.value(), QString(), QString()});
        fMatchCodeList = std::move(liste);
    }
    return *fMatchCodeList;
}

void TfmEAGldExprEd::SetMatchcodeVisible(bool visible)
{
    lbMatchcode->setVisible(visible);
    edMatchcode->setVisible(visible);
}

void TfmEAGldExprEd::FormShow()
{
    TfmExprEd::FormShow();
    meExpression->setEnabled(!ShowReadOnly);
    meExpressionChange();
}

void TfmEAGldExprEd::meExpressionChange()
{
    TfmExprEd::meExpressionChange();
    edTranslated->setPlainText(EAGldNamenZuIdentifiern(meExpression->toPlainText(), MatchCodeList()));
}

void TfmEAGldExprEd::GetVarList()
{
    TfmExprEd::GetVarList();
    // The line references are picked from the structure, not from the variables.
    const TEAGldNamensliste& liste = MatchCodeList();
    for (int i = lvProps->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = lvProps->topLevelItem(i);
        const auto it = liste.constFind(row->text(0));
        if (it == liste.constEnd())
            continue;
        if (!it->identifier.isEmpty())
            delete lvProps->takeTopLevelItem(i);
        else
            row->setToolTip(0, it->bezeichnung);
    }
}

void EAGldNamenRegistrieren(TFormula& formula, const TEAGldNamensliste& liste)
{
    for (auto it = liste.constBegin(); it != liste.constEnd(); ++it) {
        if (it->identifier.isEmpty())
            continue;
        if (it->identifier.endsWith(QStringLiteral("_ID")))
            formula.AddSimpleVariable(it.key(), TValueString::CreateAsCopy(it->guid));
        else
            formula.AddSimpleVariable(it.key(), TValueExtended::CreateAsCopy(Extended(0)));
    }
}
