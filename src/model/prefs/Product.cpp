/*
 * Answers from the preferences what the installation is and offers, except for the fixed version
 * text; delivery also needs a data file among the resources.
 */
#include "model/prefs/Product.h"

#include "model/prefs/Preferences.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

namespace quillet {

MString getProductTitle() {
    return getPreferenceString(Pref::ProductTitle);
}

MString getVersionText() {
    return "7.5.2T";
}

bool isDeliveryAvailable() {
    return isPreferenceOn(Pref::DeliveryOffered) && fileExists(getResourceFilePath("kveq.dat"));
}

bool isStudyGuideMode() {
    return getPreference(Pref::StudyGuideMode) > 0;
}

} // namespace quillet
