#pragma once
// The one place that swallows errors: handlers that must fail silently run
// their body through Guarded. Helpers below a handler do not guard; they
// return what happened.
#include <exception>
#include <functional>
#include <string>

namespace fw {

// Runs body; any exception is swallowed. Returns false when one was thrown.
template <class Body>
bool Guarded(Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    return false;
  }
}

// Text of the exception in flight, for the application's default error box.
std::string CurrentExceptionText();

// Runs body; the text of an exception it throws goes to report (when there is
// one), whose own failure is swallowed. Returns false when one was thrown.
template <class Body>
bool Guarded(Body&& body, const std::function<void(const std::string&)>& report) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    if (report) Guarded([&] { report(CurrentExceptionText()); });
    return false;
  }
}

// Runs body, then always whatever body did; an exception of body goes on to
// the caller once always has run.
template <class Body, class Always>
void Finally(Body&& body, Always&& always) {
  try {
    body();
  } catch (...) {
    always();
    throw;
  }
  always();
}

}  // namespace fw
