/*
 * Registers the record decoders once; the flag is set after success.
 */
#include "boot/Startup.h"

#include "net/records/RecordSerializer.h"

void Startup::Initialize() {
    if (serializerRegistered) return;
    TosswayWebAPI::ServerShared::RecordSerializer::Register();
    serializerRegistered = true;
}
