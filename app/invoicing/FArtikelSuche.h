#pragma once
// The article search "Artikelsuche" over the search words of all articles, and the two selectors
// that bind an invoice line's field to an article (customer documents) or a goods group (vendor
// documents): typed, found by search word or chosen in the list, reported once as a change.

#include "base/controls/FCustBrowse.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>

class QLineEdit;
class TArtikel;
class TBaseArtikel;
class TBaseWarengruppe;
class TMkSpeedEdit;
class TRecord;
class TWarengruppe;

class TfmArtikelSucheB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmArtikelSucheB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    // The detail opens the article of the selected search row (index "Nummer").
    void SetupDetailForm() override;
    // Removes the article behind the selected search row.
    void Delete() override;
};

// The key of index "Alle" for a typed text taken as match code.
void ArtikelSucheSchluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key);

// What the article and the goods-group selector share: the field's look-up, the resolution of
// a typed text, the choice in the list and the change report.
class TStammselector : public QObject {
    Q_OBJECT
public:
    explicit TStammselector(QObject* owner = nullptr);
    ~TStammselector() override;

    TMkSpeedEdit* edFeld() const { return fedFeld; }
    // Binds the field's look-up only where the form has not bound it already.
    void SetedFeld(TMkSpeedEdit* edit);
    void SetedFeldBez(QLineEdit* edit) { fedFeldBez = edit; }

    // After the field was left, or after an entry was picked in the list.
    void edFeldExit() { waehlen(false); }
    void edFeldSelect() { waehlen(true); }

    // The chosen record changed (or a list was opened meanwhile).
    std::function<void(TStammselector* sender)> onChanged;

protected:
    // The record of that exact number or code, also one marked deleted; none when there is none.
    virtual std::unique_ptr<TRecord> exakt(const QString& text) = 0;
    // The selector's record for the entry the field holds (a search row or the group itself).
    virtual std::unique_ptr<TRecord> ausEintrag(TRecord* eintrag) = 0;
    virtual QString nummer(TRecord* rec) const = 0;
    virtual QString name(TRecord* rec) const = 0;
    virtual void schluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key) = 0;
    virtual TRecordClass eintragKlasse() const = 0;
    virtual TFormClass browseKlasse() const = 0;
    // Whether an exit that resolved nothing clears the choice (the article) or keeps it.
    virtual bool leerBeiNichts() const = 0;

    void setzen(TRecord* rec);
    std::unique_ptr<TRecord> fRec;

private:
    void waehlen(bool ausBrowse);
    void anzeigen();

    TMkSpeedEdit* fedFeld = nullptr;
    QLineEdit* fedFeldBez = nullptr;
    bool fBrowserOpened = false;
};

class TArtikelselector : public TStammselector {
    Q_OBJECT
public:
    explicit TArtikelselector(QObject* owner = nullptr) : TStammselector(owner) { }
    TArtikel* Artikel() const;
    // Takes a copy (replaced only when the number differs); none frees it. Reports nothing.
    void SetArtikel(TBaseArtikel* artikel);
    void SetedArtikel(TMkSpeedEdit* edit) { SetedFeld(edit); }

protected:
    std::unique_ptr<TRecord> exakt(const QString& text) override;
    std::unique_ptr<TRecord> ausEintrag(TRecord* eintrag) override;
    QString nummer(TRecord* rec) const override;
    QString name(TRecord* rec) const override;
    void schluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key) override;
    TRecordClass eintragKlasse() const override;
    TFormClass browseKlasse() const override;
    bool leerBeiNichts() const override { return true; }
};

class TWarengruppeselector : public TStammselector {
    Q_OBJECT
public:
    explicit TWarengruppeselector(QObject* owner = nullptr) : TStammselector(owner) { }
    TWarengruppe* Warengruppe() const;
    void SetWarengruppe(TBaseWarengruppe* gruppe);
    void SetedWarengruppe(TMkSpeedEdit* edit) { SetedFeld(edit); }
    void SetfuerKunde(bool kunde) { fFuerKunde = kunde; }

protected:
    std::unique_ptr<TRecord> exakt(const QString& text) override;
    std::unique_ptr<TRecord> ausEintrag(TRecord* eintrag) override;
    QString nummer(TRecord* rec) const override;
    QString name(TRecord* rec) const override;
    void schluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key) override;
    TRecordClass eintragKlasse() const override;
    TFormClass browseKlasse() const override;
    bool leerBeiNichts() const override { return false; }

private:
    bool fFuerKunde = true;
};
