// Placeholder so that a library whose units have not landed yet still builds.
