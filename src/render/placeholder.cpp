// Replaced as this subsystem's sources arrive.
