// The precompiled-header holders compile nothing of their own.
