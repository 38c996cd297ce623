#include "base/controls/FCustBrowse.h"

TFormCustomBrowse::TFormCustomBrowse(QWidget* owner) : TFormBaseBrowse(owner)
{
    dsDataSource = new TMkDataSource(this);
    dsDataSource->setObjectName(QStringLiteral("dsDataSource"));
    nbLoeschen = new QPushButton(QStringLiteral("&Löschen"), this);
    nbLoeschen->setObjectName(QStringLiteral("nbLoeschen"));
}
