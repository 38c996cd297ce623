#pragma once
// Binds an account-number field of any dialog to the choice of an account: what the user types
// is resolved to an account of the allowed kind, the dialog holds its own copy of the choice,
// the account's short text shows beside the field and the dialog hears of every change.

#include "datamodel/posting/KontoselectorModus.h"

#include "base/forms/FBase.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>

class QLineEdit;
class TBaseKonto;
class TBaseKontosuche;
class TKonto;
class TMkSpeedEdit;
class TFormBaseBrowse;


class TKontoselector : public QObject {
    Q_OBJECT
public:
    explicit TKontoselector(QObject* owner = nullptr);
    ~TKontoselector() override;

    TKonto* Konto() const { return fKonto.get(); }
    // Takes a copy (refreshed only when the number differs); none drops it. Fires no change.
    void SetKonto(TBaseKonto* konto);
    TKontoselectorModus Modus() const { return fModus; }
    void SetModus(TKontoselectorModus modus);
    TMkSpeedEdit* edKonto() const { return fedKonto; }
    void SetedKonto(TMkSpeedEdit* edit);
    QLineEdit* edKontoBez() const { return fedKontoBez; }
    void SetedKontoBez(QLineEdit* edit);
    // Whether the account may be chosen in the current mode and filters.
    bool Passt(TBaseKonto* konto) const;

    // The choice after the field was left, or after a search entry was picked.
    void edKontoExit() { waehlen(false); }
    void edKontoSelect() { waehlen(true); }

    std::function<void(TKontoselector* sender)> onKontoChanged;
    // Follows this selector while both held the same account (the end of an account range).
    TKontoselector* SlaveKonto = nullptr;
    bool BilanzKonten = true;
    bool GuVKonten = true;

    // The account search browse of the address subsystem, initialised for an account kind (-1:
    // every kind) with a filter of the entries to hide; unset while that browse is missing.
    struct TSuchBrowse {
        TFormClass klasse;
        std::function<void(TFormBaseBrowse* browse, int kontoart, std::function<bool(TBaseKonto*)> passt)> init;
    };
    static TSuchBrowse& SuchBrowse();
    // The word search of a list: the account search over the accounts of kontoart, opened at bei
    // with text as its search word; the search row chosen, none when cancelled. Without the
    // search installed the user hears it is not available yet.
    static std::unique_ptr<TBaseKontosuche> Wortsuche(int kontoart, const QString& text, const QRect& bei);

private:
    void waehlen(bool ausBrowse);
    void anzeigen();
    QString nummer() const;
    int kontoart() const;

    TKontoselectorModus fModus = kmSachkonto;
    TMkSpeedEdit* fedKonto = nullptr;
    QLineEdit* fedKontoBez = nullptr;
    std::unique_ptr<TKonto> fKonto;
};
