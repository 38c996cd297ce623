#pragma once
// The code fields of the open-item forms (house bank, payee bank, project, representatives, VAT
// collective account and VAT-return detail): a code typed or picked from a list of the table,
// narrowed by the form's rule, with the record's name beside it.

#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/FCustBrowse.h"

#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QWidget;
class TMkSpeedEdit;
class TMwstSammelkonto;

// The address of a customer or vendor account; 0 for other accounts and unknown ids.
int32_t OPKontoAdresse(int32_t kontoID);

// How a VAT collective account is shown: nation, VAT area, tax kind and G/L account.
QString OPMwstSammelkontoText(TMwstSammelkonto& s);

// A pick list over one table; the field narrows it with its rule. Selecting only.
class TfmOPAuswahlB : public TFormCustomBrowse {
    Q_OBJECT
public:
    ~TfmOPAuswahlB() override;
    TFormClass GetDetailClass() override { return {}; }
    void New() override { }
    void Delete() override { }
    std::function<bool(TRecord&)> Filter;

protected:
    struct Spalte {
        const char* titel;
        int breite;
    };
    TfmOPAuswahlB(QWidget* owner, const char* name, const QString& caption, TRecordClass cls, std::initializer_list<Spalte> spalten,
                  std::function<QString(TRecord&, int)> text);

private:
    std::function<QString(TRecord&, int)> fText;
};

// One list class per table, so that rights, profiles and the dialog scripts of tests tell them apart.
class TfmOPHausbankAuswahlB : public TfmOPAuswahlB {
    Q_OBJECT
public:
    explicit TfmOPHausbankAuswahlB(QWidget* owner = nullptr);
};
class TfmOPAdresseBankAuswahlB : public TfmOPAuswahlB {
    Q_OBJECT
public:
    explicit TfmOPAdresseBankAuswahlB(QWidget* owner = nullptr);
};
class TfmOPProjektAuswahlB : public TfmOPAuswahlB {
    Q_OBJECT
public:
    explicit TfmOPProjektAuswahlB(QWidget* owner = nullptr);
};
class TfmOPVertreterAuswahlB : public TfmOPAuswahlB {
    Q_OBJECT
public:
    explicit TfmOPVertreterAuswahlB(QWidget* owner = nullptr);
};
class TfmOPMwstSammelkontoAuswahlB : public TfmOPAuswahlB {
    Q_OBJECT
public:
    explicit TfmOPMwstSammelkontoAuswahlB(QWidget* owner = nullptr);
};
class TfmOPUVADetailAuswahlB : public TfmOPAuswahlB {
    Q_OBJECT
public:
    explicit TfmOPUVADetailAuswahlB(QWidget* owner = nullptr);
};
// The lists of the ledger page of an item: cost centres, profit centres, and the ledger accounts
// while the account search of the address windows is not registered.
class TfmOPKostenstelleAuswahlB : public TfmOPAuswahlB {
    Q_OBJECT
public:
    explicit TfmOPKostenstelleAuswahlB(QWidget* owner = nullptr);
};
class TfmOPProfitcenterAuswahlB : public TfmOPAuswahlB {
    Q_OBJECT
public:
    explicit TfmOPProfitcenterAuswahlB(QWidget* owner = nullptr);
};

// One code field: the edit (F4 or the Down arrow opens the list), the name label and the id of
// the record chosen. A code no allowed record has opens the list; Esc there keeps what was shown.
class TOPAuswahlFeld {
public:
    struct Art {
        TFormClass liste;
        // The record a typed text names, none when no record has it.
        std::function<std::unique_ptr<TRecord>(const QString& text)> lesen;
        std::function<std::unique_ptr<TRecord>(int32_t id)> lesenID;
        std::function<int32_t(TRecord&)> id;
        std::function<QString(TRecord&)> code;
        std::function<QString(TRecord&)> name;
    };
    TOPAuswahlFeld(TMkSpeedEdit* edit, QLabel* name, Art art);

    // The kind of a table whose records are read by their id, picked from the list.
    template <class R>
    static Art Von(TFormClass liste)
    {
        Art a;
        a.liste = std::move(liste);
        a.lesenID = [](int32_t id) -> std::unique_ptr<TRecord> {
            auto r = std::make_unique<R>();
            if (!OPLiesID(*r, id))
                return nullptr;
            return r;
        };
        a.id = [](TRecord& r) { return int32_t(static_cast<R&>(r).fID); };
        return a;
    }

    // Which records the field takes (all without); the list shows only these.
    std::function<bool(TRecord&)> Regel;
    // A record was chosen or the field emptied by the user.
    std::function<void()> Geaendert;

    int32_t ID() const { return fID; }
    // Shows the record of the id (0 or an unknown id: none) without reporting a change.
    void Setzen(int32_t id);
    // The record chosen (none for 0).
    std::unique_ptr<TRecord> Record() const;
    TMkSpeedEdit* Edit() const { return fEdit; }

    static Art Hausbank();
    // The bank connections of one address.
    static Art AdresseBank(std::function<int32_t()> adresse);
    // The projects of one account.
    static Art Projekt(std::function<int32_t()> konto);
    static Art Vertreter();

private:
    void waehlen(std::unique_ptr<TRecord> rec);
    void verlassen();
    bool erlaubt(TRecord& rec) const { return !Regel || Regel(rec); }

    TMkSpeedEdit* fEdit;
    QLabel* fName;
    Art fArt;
    int32_t fID = 0;
};

// The house bank, payee bank, project and representative fields of an item's form. The payee
// banks are those of the account's address, the projects those of the account; the ids are
// shown from and written into the item.
class TOPHeaderAuswahlFelder {
public:
    // konto: the account the item belongs to (0 without one). The representatives go into
    // zusatz, the rest into form.
    TOPHeaderAuswahlFelder(QWidget* parent, QFormLayout* form, QWidget* zusatzParent, QFormLayout* zusatz,
                           std::function<int32_t()> konto);
    ~TOPHeaderAuswahlFelder();
    void Laden(const TOPHeader& oph);
    void Schreiben(TOPHeader& oph) const;
    // Called when the user chose or emptied a field.
    std::function<void()> Geaendert;

    TMkSpeedEdit* edHausbank = nullptr;
    TMkSpeedEdit* edAdresse_Bank = nullptr;
    TMkSpeedEdit* edProjekt = nullptr;
    TMkSpeedEdit* edVertreter[2] = {nullptr, nullptr};
    std::unique_ptr<TOPAuswahlFeld> Hausbank, AdresseBank, Projekt, Vertreter[2];

private:
    std::function<int32_t()> fKonto;
};

// An item's payment kinds (customer, vendor) and dunning block in lists of their texts, in the
// order of their enumerations, shown and written by hand: the item stores enumeration ids, which
// a list bound to the field cannot show (it stays empty and saving would clear the kinds).
class TOPArtenListen {
public:
    TOPArtenListen(QComboBox* kuZahlart, QComboBox* liZahlart, QComboBox* mahnsperre);
    // Fills the lists once and shows the item's kinds; an unknown block shows as none.
    void Laden(TOPHeader& oph) const;
    // A payment kind not chosen stays as it was.
    void Schreiben(TOPHeader& oph) const;

private:
    QComboBox* fKU_Zahlart;
    QComboBox* fLI_Zahlart;
    QComboBox* fMahnsperre;
};
