#include "ui/exchange/received_medium.h"

namespace kestrune {

bool ReceivedMedium::get(IDataObject* data, FORMATETC format) {
  reset();
  if (!data) return false;
  STGMEDIUM answer{};
  if (data->GetData(&format, &answer) != S_OK) return false;  // a failed call hands nothing over
  medium_ = answer;
  asked_ = format.tymed;
  return medium_.tymed != TYMED_NULL && (medium_.tymed & asked_) == medium_.tymed;
}

void ReceivedMedium::reset() {
  if (medium_.tymed == TYMED_FILE && !(asked_ & TYMED_FILE)) {
    // Released as the system would, but for the deletion of the file.
    CoTaskMemFree(medium_.lpszFileName);
    if (medium_.pUnkForRelease) medium_.pUnkForRelease->Release();
  } else if (medium_.tymed != TYMED_NULL) {
    ReleaseStgMedium(&medium_);
  }
  medium_ = STGMEDIUM{};
  asked_ = TYMED_NULL;
}

}  // namespace kestrune
