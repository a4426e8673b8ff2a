/*
 * Defines the message's defaulted virtual destructor outside the class, in one place.
 */
#include "dsp/ImpulseReadyMessage.h"

ImpulseReadyMessage::~ImpulseReadyMessage() = default;
