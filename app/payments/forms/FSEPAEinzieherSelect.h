#pragma once
// "SEPA Einzieher verbuchen": before a run is posted, the groups of its lines to post (scheme
// and sequence type of a collection, service level and purpose of a transfer) with their sums;
// shown only when the run holds two groups or more.

#include "base/forms/FBaseDetail.h"
#include "base/utils/Rtl.h"

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

struct TSEPAEinzieherSelectItem {
    QString LclInstrm;
    QString SeqTp;
    Currency Betrag;
};

class TfmSEPAEinzieherSelect : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmSEPAEinzieherSelect(QWidget* owner = nullptr);

    // A line's group: added to the group of the same scheme and sequence type, else appended.
    void AddBestand(const QString& lclInstrm, const QString& seqTp, Currency betrag);
    // Shown modally with two groups or more; otherwise the only group is taken at once (OK).
    int ShowModalIfMoreThanOne();
    // The checked groups as "scheme/sequence|" each; empty with fewer than two groups.
    QString GetResultAsFilter() const;
    void Validate() override;
    const std::vector<TSEPAEinzieherSelectItem>& Items() const { return FItemsList; }
    // "Einmalig", "Erster" ... for a sequence type; any other shown as it is.
    static QString SeqTpText(const QString& seqTp);

    QTreeWidget* lvSEPABestaende;
    QLabel* lbSummeBetrag;
    QPushButton *nbOK, *nbCancel;

private:
    void fuellen();
    Currency summe() const;
    void summeAnzeigen();

    std::vector<TSEPAEinzieherSelectItem> FItemsList;
};
