#pragma once
// The hook through which the main program supplies the storage of named settings profiles,
// and the identity of the user whose rights the forms ask for.

#include "base/utils/ProfileScope.h"

#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <functional>
#include <memory>

// A stored profile; the stream holds its data. Freeing the object stores it.
class TProfile {
public:
    virtual ~TProfile();
    QIODevice* stream() const { return fStream.get(); }

protected:
    std::unique_ptr<QIODevice> fStream;
};

// Creates a profile of the registered class; raises EAbort when the profile does not exist
// or cannot be opened.
using TProfileClass = std::function<TProfile*(TProfileScope scope, int kind, int userID, const QString& name)>;

extern int CurrentUserID;
extern bool CurrentUserIsAdmin;

void SetProfileClass(TProfileClass profileClass);
// nil without a registered class, and when the class refuses with EAbort; the caller owns it.
TProfile* CreateProfile(TProfileScope scope, int kind, int userID, const QString& name);
