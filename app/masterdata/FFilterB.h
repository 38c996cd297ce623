#pragma once
// "Filter" ("Extras > Sonstiges > Filter..."): the saved filters of the open client for all users,
// with the kind, the user's login name and where each belongs (the print form of a list, the
// export or import definition) in words; filters are deleted here, nothing is created or changed.

#include "base/controls/FCustBrowse.h"

#include <QtCore/QString>

class TBFilter;

class TfmFilterB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmFilterB(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override { return {}; }
    void FormAdjustButtons(QObject* sender) override;

    // The texts of the computed columns of a filter.
    static QString ArtText(int art);
    static QString BenutzerText(int32_t sbenutzerId);
    static QString HerkunftText(const TBFilter& f);
};
