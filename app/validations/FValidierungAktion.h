#pragma once
// The actions of one validation rule, what happens when its condition holds: an e-mail, an
// outside program, an action a plug-in registered, a text shown or an abort with a text, or a
// field of a record initialised. The list of one rule's actions and the detail of one action.

#include "app/masterdata/FBaseStamm.h"
#include "base/controls/FFixedKeyBrowse.h"

#include "base/values/FormulaTypes.h"
#include "datamodel/layouts/DMandantBase.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class TDictionary;
class TFormula;
class TMkEdit;
class TTable;
class TTabellenvalidierung;
class TValidierungAktion;
class TValidierungsSystem;

// The rule with that ID read anew; none for 0 or a missing one.
std::unique_ptr<TTabellenvalidierung> TabellenvalidierungZuID(int32_t id);

// A list of one rule's rows: each index that begins with the rule is kept to it and the find
// field starts behind the rule.
class TValidierungTeilB : public TFormFixedKeyBrowse {
    Q_OBJECT
public:
    using TFormFixedKeyBrowse::TFormFixedKeyBrowse;
    ~TValidierungTeilB() override;
    virtual void SetTabellenvalid(int32_t regelID);
    TTabellenvalidierung* Tabellenvalid() const { return FTabellenvalid.get(); }

protected:
    // A record of the list's class that belongs to the rule.
    virtual std::unique_ptr<TRecord> RegelSatz(int32_t regelID) = 0;
    void BereichSetzen(int keyNo) override;
    std::unique_ptr<TTabellenvalidierung> FTabellenvalid;
};

class TfmAktionD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmAktionD(QWidget* owner = nullptr);
    ~TfmAktionD() override;
    void SetTabellenvalid(int32_t regelID);
    int ShowData(TDetailMode aMode) override;
    void Validate() override;
    TAktionsart Aktionsart() const { return FAktionsart; }

    TMkEdit* edCode = nullptr;
    QComboBox* cbAktionsart = nullptr;
    // The pages "E-Mail", "Extern", "OEM", "Anzeige" and "Initialisierung".
    QStackedWidget* nbSeiten = nullptr;
    QLineEdit *edEmpfaenger = nullptr, *edBetreff = nullptr;
    QPlainTextEdit* meInhalt = nullptr;
    QPushButton* nbFormel = nullptr;
    QLineEdit *edExternesProgramm = nullptr, *edProgrammParameter = nullptr;
    QComboBox* cbOEMName = nullptr;
    QLineEdit* edOEMParameter = nullptr;
    QLineEdit* edAnzeigetext = nullptr;
    TMkEdit *edInitDatenbank = nullptr, *edInitTabelle = nullptr;
    QLineEdit *edInitFeld = nullptr, *edInitWert = nullptr, *edInitAnzeigetext = nullptr;
    QLabel* lbInitAnzeigetext = nullptr;
    // The index that finds the record to initialise in another table, and one formula per
    // key segment of it.
    TMkEdit* edInitIndexNo = nullptr;
    QLabel* lbInitIndexName = nullptr;
    QListWidget* lvParameter = nullptr;
    QPushButton *nbParameterNeu = nullptr, *nbParameterAendern = nullptr, *nbParameterLoeschen = nullptr;
    QAction *miParameterNeu = nullptr, *miParameterAendern = nullptr, *miParameterLoeschen = nullptr;
    const QStringList& IndexParameter() const { return FIndexParameter; }

private:
    TValidierungAktion* Aktion() const;
    void artGewaehlt(int pos);
    void artenFuellen();
    void anpassen();
    void initDatenbankGeaendert();
    void initTabelleGeaendert();
    void nachLesen();
    void vorSchreiben();
    void formelImText();
    void indexGeaendert(bool textGeaendert);
    void indexVergessen();
    void indexWaehlen();
    void segmentTypenBerechnen();
    void parameterKnoepfe();
    void parameterBearbeiten(bool neu);
    void parameterLoeschen();
    void parameterSchreiben();
    bool initAndereTabelle() const;
    // The objects of the rule's formulas; the value and display texts of an initialisation also
    // know the record to initialise, the value the function "DatensatzLesen".
    void regelObjekte(TFormula& f, bool initObjekt, bool datensatzLesen);
    void feldObjekte(TFormula& f);

    std::unique_ptr<TTabellenvalidierung> FTabellenvalid;
    TAktionsart FAktionsart = aaEmailSMTP;
    // Opened for viewing (the base form then runs in change mode with its controls disabled).
    bool FAnsicht = false;
    TDictionary *FDictionary = nullptr, *FDictionaryInit = nullptr;
    TTable *FTable = nullptr, *FTableInit = nullptr;
    std::unique_ptr<TValidierungsSystem> FVSystem;
    QStringList FIndexParameter;
    std::vector<TFormulaType> FIndexTypen;
    QString FIndexText;
};

class TfmAktionB : public TValidierungTeilB {
    Q_OBJECT
public:
    explicit TfmAktionB(QWidget* owner = nullptr);
    void SetTabellenvalid(int32_t regelID) override;
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmAktionD>(); }
    void SetupDetailForm() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    int ShowDetail(TDetailMode mode) override;
    void FormAdjustButtons(QObject* sender) override;

protected:
    std::unique_ptr<TRecord> RegelSatz(int32_t regelID) override;
};

namespace ValidierungAktionen {
// The column "Art": the kind's text by its ordinal.
QString ArtText(TAktionsart art);
// Only the internal administrator opens an initialisation for change.
TDetailMode Oeffnungsmodus(TAktionsart art, TDetailMode gewuenscht);
} // namespace ValidierungAktionen
