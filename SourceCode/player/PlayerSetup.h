// PlayerSetup.h - what a program that plays scenes installs before it runs the application
// object: every subsystem's implementation behind the seams and the Lisp interpreter behind the
// script host. The player and the scene-play test program share it.
#pragma once

class CLispEvaluator;

// The log's system report (operating system, hardware, video driver).
void qk_WritePlayerSystemReport();
// Movie textures, generators, behaviours, the image maker, and the script floor's player seam
// over the player window.
void qk_InstallPlayerSubsystems();
// The script floor's player seam over the player window installed as the scene's (false puts
// the default back); tests with a real window install it alone.
void qk_InstallWindowScriptPlayer(bool install);
// The interpreter behind qk_ScriptHost() and as the application's Lisp; undone by
// qk_RemoveScriptHost before the interpreter goes.
void qk_InstallScriptHost(CLispEvaluator& lisp);
void qk_RemoveScriptHost();
