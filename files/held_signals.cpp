/*
 * Blocks the calling thread's signals, except those for faults, while the object lives; its
 * destructor restores the mask saved in before_.
 */
#include "files/held_signals.h"

#include <pthread.h>

#include <initializer_list>

namespace addressbook {

HeldSignals::HeldSignals() {
  sigset_t held;
  sigfillset(&held);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
    sigdelset(&held, fault);
  }
  pthread_sigmask(SIG_BLOCK, &held, &before_);
}

HeldSignals::~HeldSignals() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace addressbook
