#include "plugins/prolat/FProlatAnalyseD.h"

#include "plugins/prolat/FProlatAnalyseB.h"

#include "datamodel/forms/FDBInspectD.h"
#include "datamodel/layouts/DProlatBase.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/SysFormat.h"

#include <QtCore/QLocale>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace DProlatBase;

namespace {

template <class R>
bool LiesID(R& r, int32_t id)
{
    if (id <= 0)
        return false;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

QString Zeitpunkt(TDateTime datum, TDateTime zeit, const QString& format)
{
    return ProlatAnalyseText::Datum(TDateTime(datum.Value() + zeit.Value()), format);
}

// Signed, digits grouped, 0 shown as 0.
QString Zahl(int64_t n) { return QLocale().toString(qlonglong(n)); }

} // namespace

TfmKelvastAnalyseD::TfmKelvastAnalyseD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmKelvastAnalyseD"));
    setWindowTitle(QStringLiteral("Analyse"));
    dsDataSource->SetDictionary(dbProlat);
    dsDataSource->SetRecClass(TBaseAnalyse::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    auto* oben = new QFormLayout;
    haupt->addLayout(oben);
    auto* id = new QLineEdit(pnClient);
    id->setObjectName(QStringLiteral("edID"));
    id->setReadOnly(true);
    fFelder.insert(id->objectName(), id);
    oben->addRow(QStringLiteral("Analyse ID:"), id);
    const auto gruppe = [&](const QString& titel) {
        auto* g = new QGroupBox(titel, pnClient);
        new QFormLayout(g);
        haupt->addWidget(g);
        return g;
    };
    QGroupBox* sitzung = gruppe(QStringLiteral("Sitzung"));
    feld(sitzung, QStringLiteral("edSitzung_ID"), QStringLiteral("Sitzung ID:"));
    feld(sitzung, QStringLiteral("edSitzungStart"), QStringLiteral("Startzeit:"));
    feld(sitzung, QStringLiteral("edSitzungEnde"), QStringLiteral("Endzeit:"));
    feld(sitzung, QStringLiteral("edBenutzer"), QStringLiteral("Benutzer:"));
    feld(sitzung, QStringLiteral("edComputer"), QStringLiteral("Computer:"));
    QGroupBox* transaktion = gruppe(QStringLiteral("Transaktion"));
    QLineEdit* tx = feld(transaktion, QStringLiteral("edTransaktion_ID"), QStringLiteral("ID:"));
    cbImplizit = new QCheckBox(QStringLiteral("Implizit"), transaktion);
    cbImplizit->setObjectName(QStringLiteral("cbImplizit"));
    cbImplizit->setEnabled(false);
    static_cast<QFormLayout*>(transaktion->layout())->addRow(QString(), cbImplizit);
    Q_UNUSED(tx);
    feld(transaktion, QStringLiteral("edTransaktionStart"), QStringLiteral("Startzeitpunkt:"));
    feld(transaktion, QStringLiteral("edTransaktionEnde"), QStringLiteral("Endzeitpunkt:"));
    feld(transaktion, QStringLiteral("edLesen"), QStringLiteral("Lesen:"));
    feld(transaktion, QStringLiteral("edEinfuegen"), QStringLiteral("Einfügen:"));
    feld(transaktion, QStringLiteral("edAendern"), QStringLiteral("Ändern:"));
    feld(transaktion, QStringLiteral("edLoeschen"), QStringLiteral("Löschen:"));
    QGroupBox* datensatz = gruppe(QStringLiteral("Datensatz"));
    feld(datensatz, QStringLiteral("edDatensatz_ID"), QStringLiteral("ID:"));
    feld(datensatz, QStringLiteral("edDatenbankname"), QStringLiteral("Datenbank:"));
    feld(datensatz, QStringLiteral("edTabellenname"), QStringLiteral("Tabelle:"));
    feld(datensatz, QStringLiteral("edOperation"), QStringLiteral("Operation:"));
    auto* pkZeile = new QWidget(datensatz);
    auto* pkLayout = new QHBoxLayout(pkZeile);
    pkLayout->setContentsMargins(0, 0, 0, 0);
    auto* pk = new QLineEdit(pkZeile);
    pk->setObjectName(QStringLiteral("edPK"));
    pk->setReadOnly(true);
    fFelder.insert(pk->objectName(), pk);
    sbDBAnzeigen = new QToolButton(pkZeile);
    sbDBAnzeigen->setObjectName(QStringLiteral("sbDBAnzeigen"));
    sbDBAnzeigen->setText(QStringLiteral("..."));
    sbDBAnzeigen->setToolTip(QStringLiteral("Datensatz anzeigen"));
    pkLayout->addWidget(pk);
    pkLayout->addWidget(sbDBAnzeigen);
    static_cast<QFormLayout*>(datensatz->layout())->addRow(QStringLiteral("Primärschlüssel:"), pkZeile);
    ConnectGuarded(sbDBAnzeigen, &QToolButton::clicked, [this] { sbDBAnzeigenClick(); });
    QGroupBox* feldGruppe = gruppe(QString());
    for (const auto& [name, caption] : {std::pair {"edFeldname", "Feldname:"}, std::pair {"edWert_alt", "Wert vorher:"},
                                        std::pair {"edWert_neu", "Wert nachher:"}, std::pair {"edAusschnitt", "Vorher/Nacher:"}}) {
        QLineEdit* e = feld(feldGruppe, QString::fromLatin1(name), QString::fromUtf8(caption));
        fFeldteil << e << static_cast<QFormLayout*>(feldGruppe->layout())->labelForField(e);
    }
    // Read-only throughout: the log is never edited.
    for (QWidget* w : {static_cast<QWidget*>(nbOk), static_cast<QWidget*>(nbDelete)})
        w->hide();
    for (QAction* a : {miSave, miDelete})
        a->setVisible(false);
    nbCancel->setText(QStringLiteral("Schließen"));
    setMinimumSize(543, 515);
    setMaximumHeight(515);
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, &TfmKelvastAnalyseD::vorAnzeige);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmKelvastAnalyseD::nachAnzeige);
}

QLineEdit* TfmKelvastAnalyseD::feld(QWidget* gruppe, const QString& name, const QString& caption)
{
    auto* e = new QLineEdit(gruppe);
    e->setObjectName(name);
    e->setReadOnly(true);
    static_cast<QFormLayout*>(gruppe->layout())->addRow(caption, e);
    fFelder.insert(name, e);
    return e;
}

void TfmKelvastAnalyseD::FormShow()
{
    TFormCustomDetail::FormShow();
    nbOk->hide();
    nbDelete->hide();
}

void TfmKelvastAnalyseD::vorAnzeige(QObject*)
{
    auto* a = dynamic_cast<TBaseAnalyse*>(LAnalyse());
    const bool mitFeld = a && a->fFeld_ID != 0;
    for (QWidget* w : fFeldteil)
        if (w)
            w->setEnabled(mitFeld);
}

void TfmKelvastAnalyseD::nachAnzeige(QObject*)
{
    auto* a = dynamic_cast<TBaseAnalyse*>(LAnalyse());
    if (!a)
        return;
    vorAnzeige(nullptr);
    const auto setze = [this](const char* name, const QString& text) {
        if (QLineEdit* e = fFelder.value(QString::fromLatin1(name)))
            e->setText(text);
    };
    const QString format = QStringLiteral("dd/mm/yyyy hh:nn:ss,zzz");
    setze("edID", QString::number(a->fID));
    setze("edSitzung_ID", QString::number(a->fSitzung_ID));
    TBaseSitzung s;
    const bool mitSitzung = LiesID(s, a->fSitzung_ID);
    setze("edSitzungStart", mitSitzung ? Zeitpunkt(s.LStartdatum(), s.LStartzeit(), QStringLiteral("dd/mm/yyyy hh:nn:ss")) : QString());
    setze("edSitzungEnde", mitSitzung ? Zeitpunkt(s.LEnddatum(), s.LEndzeit(), QStringLiteral("dd/mm/yyyy hh:nn:ss")) : QString());
    setze("edBenutzer", a->LAnmeldename());
    setze("edComputer", mitSitzung ? s.LComputername() : a->LComputername());
    setze("edTransaktion_ID", QString::number(a->fTransaktion_ID));
    TBaseTransaktion t;
    const bool mitTx = LiesID(t, a->fTransaktion_ID);
    cbImplizit->setChecked(mitTx && t.fImplizit);
    setze("edTransaktionStart", mitTx ? Zeitpunkt(t.LStartdatum(), t.LStartzeit(), format) : QString());
    setze("edTransaktionEnde", mitTx ? Zeitpunkt(t.LEnddatum(), t.LEndzeit(), format) : QString());
    setze("edLesen", Zahl(mitTx ? t.fAnz_Lesen : 0));
    setze("edEinfuegen", Zahl(mitTx ? t.fAnz_Einfuegen : 0));
    setze("edAendern", Zahl(mitTx ? t.fAnz_Aendern : 0));
    setze("edLoeschen", Zahl(mitTx ? t.fAnz_Loeschen : 0));
    const int op = int(a->LOperation_Nr());
    setze("edDatensatz_ID", QString::number(a->fDatensatz_ID));
    setze("edDatenbankname", a->LDatenbankname());
    setze("edTabellenname", a->LTabellenname());
    setze("edOperation", op == int(doTransaktion) ? QStringLiteral("Transaktion") : ProlatAnalyseText::Operation(op));
    setze("edPK", QString::number(a->fPK));
    TBaseFeld f;
    const bool mitFeld = LiesID(f, a->fFeld_ID);
    setze("edFeldname", a->LFeldname());
    setze("edWert_alt", a->LWert_alt());
    setze("edWert_neu", a->LWert_neu());
    setze("edAusschnitt", mitFeld ? (f.fAusschnitt ? QStringLiteral("nur Ausschnitt") : QStringLiteral("komplett")) : QString());
    // A transaction row has no record to show.
    sbDBAnzeigen->setEnabled(op != int(doTransaktion));
}

void TfmKelvastAnalyseD::sbDBAnzeigenClick()
{
    auto* a = dynamic_cast<TBaseAnalyse*>(LAnalyse());
    if (!a)
        return;
    TDictionary* dict = Dictionaries()->GetDictByName(a->LDatenbankname().trimmed());
    TTable* table = dict ? dict->GetTable(a->LTabellenname().trimmed()) : nullptr;
    if (!table || !table->fRecordClass)
        throw Exception(QStringLiteral("Die Tabelle %1.%2 ist nicht geöffnet.").arg(a->LDatenbankname().trimmed(), a->LTabellenname().trimmed()));
    auto* inspektor = TFormBaseDetail::CreateModless<TfmDBInspectD>(nullptr, this);
    inspektor->dsDataSource->SetDictionary(dict);
    inspektor->dsDataSource->SetRecClass(table->fRecordClass);
    inspektor->BuildEditors(dict, table, false);
    inspektor->keyNo = 0;
    ClearKeyBuffer(inspektor->keyBuffer);
    AddLongintKeySegment(inspektor->keyBuffer, a->fPK);
    AddDependentChild(inspektor);
    inspektor->ShowData(dmView);
}
