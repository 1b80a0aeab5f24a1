#pragma once

// Registers the application's own node classes with vxClasses, in the order that gives them their
// class numbers, before any plug-in is loaded. afterEachRow, when given, runs after every registration
// (the start-up passes one step of the event loop). The registry's answers are not looked at.
void nuRegisterBuiltinClasses(void (*afterEachRow)() = nullptr);
