#pragma once
// A message catalogue for tests whose texts show the number and the arguments, so that a
// report line is fully determined: "M845 [%s]" for a one-argument message, "M538" otherwise.

#include "runtime/mensagem.h"

namespace zultest {

zul::MessageCatalogue argumentCatalogue();
// How many arguments the suite passes to message `id`.
int argumentCount(int id);

} // namespace zultest
