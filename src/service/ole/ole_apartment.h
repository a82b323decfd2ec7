#pragma once

namespace orvantis::ole {

// OLE initialised on the thread that makes it (OleInitialize), for as long as it lives: every
// object taken from the server holds it, so that OLE is uninitialised only after the last one
// is released. Throws ServiceError when OLE cannot be initialised.
class OleApartment {
  public:
    OleApartment();
    ~OleApartment();
    OleApartment(const OleApartment&) = delete;
    OleApartment& operator=(const OleApartment&) = delete;
};

}  // namespace orvantis::ole
