#pragma once
// A browse of journal lines with their voucher's date, type and number, the accounts of both
// sides and the amounts; the booking dialog is its detail form. One instance at a time.

#include "base/controls/FCustBrowse.h"

#include <functional>

// The detail form of the browse (the booking dialog, installed with it); unset, the record
// commands stay off.
extern std::function<TFormClass()> JournalZeilenBDetailKlasse;

class TfmJournalZeilenB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmJournalZeilenB(QWidget* owner = nullptr);
    ~TfmJournalZeilenB() override;

    // The open instance, none while it is closed.
    static TfmJournalZeilenB* Instanz();
    // Opens the browse, or brings the open one to the front.
    static TfmJournalZeilenB* Oeffnen(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void FormShow() override;

private:
    void lvDataGetText(QObject* sender, void* instance, int col, QString& text);
};
